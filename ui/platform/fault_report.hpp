// SPDX-License-Identifier: MIT
#pragma once

// The last guard against faults that escape the window's own handling.

#include <QApplication>
#include <exception>

namespace orifice::ui {

// Shows text in a modal box with the error icon, one OK button and the
// application title (QCoreApplication::applicationName) as caption, over the
// active window. Never throws; returns when the box is closed.
void ReportUnhandledFault(const QString& text) noexcept;

// The text shown for a caught exception: what() for standard exceptions.
QString FaultText(const std::exception_ptr& fault);

// Runs work; a fault that escapes it is reported as above and the program
// carries on. Every entry from Qt into the window's code goes through this,
// so no exception unwinds through Qt's own frames.
template <typename Work>
void RunGuarded(Work&& work) noexcept {
  try {
    work();
  } catch (...) {
    ReportUnhandledFault(FaultText(std::current_exception()));
  }
}

// The application object: like QApplication, with the guard around the
// delivery of every event as the outermost net.
class OrificeApplication : public QApplication {
 public:
  OrificeApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace orifice::ui
