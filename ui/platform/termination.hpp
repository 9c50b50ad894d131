// SPDX-License-Identifier: MIT
#pragma once

// SIGTERM as a request to close: a desktop session that ends, a service
// manager or `kill` asks the program to stop with SIGTERM, and on a Wayland
// desktop nothing outside the compositor can press the close box. The signal
// is turned into a call in the event loop, so the program closes as the close
// box would close it and ends with status 0.

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace orifice::ui {

class TerminationRequests : public QObject {
 public:
  // Installs the SIGTERM handler; onRequest runs in the event loop of the
  // thread that made this object, once for each burst of signals. Only one
  // object may exist at a time. Throws std::system_error when the signal
  // cannot be caught (the program then keeps the default: it is killed).
  explicit TerminationRequests(std::function<void()> onRequest, QObject* parent = nullptr);
  // Restores the handler that was there before.
  ~TerminationRequests() override;

  TerminationRequests(const TerminationRequests&) = delete;
  TerminationRequests& operator=(const TerminationRequests&) = delete;

 private:
  void drain();

  std::function<void()> onRequest_;
  int sockets_[2] = {-1, -1};
  QSocketNotifier* notifier_ = nullptr;
  bool installed_ = false;
};

}  // namespace orifice::ui
