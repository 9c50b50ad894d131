// SPDX-License-Identifier: MIT
#include "ui/platform/fault_report.hpp"

#include <QMessageBox>

namespace orifice::ui {

// Turns an exception that would otherwise leave the program's code into a message box, after which
// the program goes on. OrificeApplication::notify delivers events through RunGuarded, which hands
// what it catches to FaultText and the resulting text to ReportUnhandledFault.
QString FaultText(const std::exception_ptr& fault) {
  try {
    if (fault) {
      // Rethrowing is the way to reach the held exception; a null pointer skips it and gets the
      // general text.
      std::rethrow_exception(fault);
    }
  } catch (const std::exception& e) {
    return QString::fromLocal8Bit(e.what());
  } catch (...) {
  }
  return QStringLiteral("Unknown error");
}

void ReportUnhandledFault(const QString& text) noexcept {
  try {
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("faultBox"));
    box.exec();
  } catch (...) {
    // Nothing more can be done: the fault is dropped and the program goes on.
  }
}

OrificeApplication::OrificeApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool OrificeApplication::notify(QObject* receiver, QEvent* event) {
  bool handled = false;
  // When the delivery throws, `handled` is still false.
  RunGuarded([&] { handled = QApplication::notify(receiver, event); });
  return handled;
}

}  // namespace orifice::ui
