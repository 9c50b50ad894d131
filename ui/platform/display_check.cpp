// SPDX-License-Identifier: MIT
#include "ui/platform/display_check.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QByteArray>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QtGlobal>
#include <cstring>
#include <thread>

namespace orifice::ui {

XDisplayAnswer ProbeXDisplay(const std::string& name, std::chrono::milliseconds limit) {
  const pid_t child = fork();
  if (child < 0) {
    return XDisplayAnswer::Answers;  // no probe possible: leave it to Qt
  }
  if (child == 0) {
    // xcb_connect returns once the server has answered the connection
    // set-up, either way; a server that never answers keeps it waiting.
    xcb_connection_t* connection = xcb_connect(name.c_str(), nullptr);
    const bool answered = xcb_connection_has_error(connection) == 0;
    _exit(answered ? 0 : 1);
  }
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) {
      return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? XDisplayAnswer::Answers
                                                           : XDisplayAnswer::Refuses;
    }
    if (done < 0 || std::chrono::steady_clock::now() >= deadline) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return XDisplayAnswer::Silent;
}

namespace {

// The platform named by -platform on the command line, which Qt takes over
// QT_QPA_PLATFORM; empty when there is none.
QByteArray PlatformArgument(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
      return argv[i + 1];
    }
  }
  return {};
}

// Whether Qt could open a Wayland display: its plugin is installed and the
// compositor's socket exists.
bool WaylandUsable() {
  const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms/libqwayland-generic.so";
  if (!QFileInfo::exists(plugin)) {
    return false;
  }
  QByteArray socket = qgetenv("WAYLAND_DISPLAY");
  if (socket.isEmpty()) socket = "wayland-0";
  if (!socket.startsWith('/')) {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) return false;
    socket = runtime + '/' + socket;
  }
  return QFileInfo::exists(QString::fromLocal8Bit(socket));
}

std::string Unusable(const QByteArray& display, XDisplayAnswer answer) {
  const std::string name = display.toStdString();
  if (answer == XDisplayAnswer::Silent) {
    return "the X display " + name + " did not answer within " +
           std::to_string(kDisplayAnswerLimit.count() / 1000) + " s";
  }
  return "cannot open the X display " + name + " (no X server there, or it refused the connection)";
}

}  // namespace

std::string ChooseWindowSystem(int argc, char** argv, bool& setPlatform) {
  setPlatform = false;
  const QByteArray display = qgetenv("DISPLAY");
  const QByteArray argument = PlatformArgument(argc, argv);
  const QByteArray chosen = !argument.isEmpty() ? argument : qgetenv("QT_QPA_PLATFORM");

  if (!chosen.isEmpty()) {
    // The user's choice wins; only an X display it names is checked, since
    // Qt would wait on it for ever.
    if (!chosen.startsWith("xcb") || display.isEmpty()) return {};
    const XDisplayAnswer answer = ProbeXDisplay(display.toStdString(), kDisplayAnswerLimit);
    return answer == XDisplayAnswer::Answers ? std::string() : Unusable(display, answer);
  }
  if (display.isEmpty()) {
    // Qt's own choice; without any display it would abort.
    if (WaylandUsable()) return {};
    return "no display: DISPLAY is not set and no Wayland display is running";
  }
  // The window is made for X11 (its place, its error box in the middle of
  // the screen): X11 first, Wayland when the X display cannot be used.
  const XDisplayAnswer answer = ProbeXDisplay(display.toStdString(), kDisplayAnswerLimit);
  if (answer == XDisplayAnswer::Answers) {
    setPlatform = qputenv("QT_QPA_PLATFORM", "xcb");
    return {};
  }
  if (WaylandUsable()) {
    setPlatform = qputenv("QT_QPA_PLATFORM", "wayland");
    return {};
  }
  return Unusable(display, answer);
}

}  // namespace orifice::ui
