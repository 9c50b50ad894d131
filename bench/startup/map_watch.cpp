// SPDX-License-Identifier: MIT
// Starts a program on the X display and reports how long it took from exec
// until its first top-level window was mapped, and its peak resident memory.
//   map_watch PROGRAM [ARGS...]
// prints "startup_ms=<ms> peak_rss_kb=<kB>" on success. The program is ended
// with SIGTERM shortly after its window appears (after it has painted).
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

namespace {

double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Waits for the next X event up to the deadline; false on timeout.
bool NextEvent(Display* display, XEvent* event, double deadline) {
  while (XPending(display) == 0) {
    const double left = deadline - Now();
    if (left <= 0) return false;
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(ConnectionNumber(display), &fds);
    timeval tv{static_cast<time_t>(left / 1000),
               static_cast<suseconds_t>(static_cast<long>(left * 1000) % 1000000)};
    select(ConnectionNumber(display) + 1, &fds, nullptr, nullptr, &tv);
  }
  XNextEvent(display, event);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: map_watch PROGRAM [ARGS...]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "map_watch: cannot open the display\n");
    return 2;
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);

  const double start = Now();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[1], argv + 1);
    _exit(127);
  }

  double mapped = -1;
  XEvent event;
  while (NextEvent(display, &event, start + 20000)) {
    if (event.type == MapNotify && event.xmap.override_redirect == False) {
      mapped = Now();
      break;
    }
  }
  // Let it finish its first paint before reading its memory.
  usleep(300 * 1000);
  kill(child, SIGTERM);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  XCloseDisplay(display);

  if (mapped < 0) {
    std::fprintf(stderr, "map_watch: no window was mapped within 20 s\n");
    return 1;
  }
  std::printf("startup_ms=%.2f peak_rss_kb=%ld\n", mapped - start, usage.ru_maxrss);
  return 0;
}
