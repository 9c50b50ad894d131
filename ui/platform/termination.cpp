// SPDX-License-Identifier: MIT
#include "ui/platform/termination.hpp"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <system_error>

#include "ui/platform/fault_report.hpp"

namespace orifice::ui {
namespace {

// The write end for the handler; -1 while no object is installed.
std::atomic<int> signalWriteEnd{-1};
// One slot for the whole process: a second object alive at the same time would store the first
// one's handler here, and the original action would be lost.
struct sigaction previousAction {};

extern "C" void OnTerminationSignal(int) {
  // Only async-signal-safe calls: one byte to the event loop. A full socket
  // already holds a pending request, so a failed write loses nothing.
  const int saved = errno;
  const int fd = signalWriteEnd.load();
  if (fd >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
  }
  // The interrupted code may be about to look at errno, which write() can change.
  errno = saved;
}

}  // namespace

TerminationRequests::TerminationRequests(std::function<void()> onRequest, QObject* parent)
    : QObject(parent), onRequest_(std::move(onRequest)) {
  // Non-blocking at both ends: the handler must not wait on a full socket, and drain() needs a
  // read that fails once the socket is empty.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, sockets_) != 0) {
    throw std::system_error(errno, std::generic_category(), "socketpair");
  }
  notifier_ = new QSocketNotifier(sockets_[1], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { RunGuarded([this] { drain(); }); });
  // Set before the handler is installed, so that the first signal already finds a descriptor to
  // write to.
  signalWriteEnd.store(sockets_[0]);

  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  if (::sigaction(SIGTERM, &action, &previousAction) != 0) {
    // Kept at once, as the calls to close() may change errno before the exception is built.
    const int error = errno;
    signalWriteEnd.store(-1);
    ::close(sockets_[0]);
    ::close(sockets_[1]);
    throw std::system_error(error, std::generic_category(), "sigaction");
  }
  installed_ = true;
}

TerminationRequests::~TerminationRequests() {
  if (installed_) {
    ::sigaction(SIGTERM, &previousAction, nullptr);
  }
  signalWriteEnd.store(-1);
  delete notifier_;
  ::close(sockets_[0]);
  ::close(sockets_[1]);
}

void TerminationRequests::drain() {
  char bytes[64];
  // Empties the socket before the call, so 50 waiting bytes lead to one onRequest_, not 50.
  while (::read(sockets_[1], bytes, sizeof bytes) > 0) {
  }
  if (onRequest_) {
    onRequest_();
  }
}

}  // namespace orifice::ui
