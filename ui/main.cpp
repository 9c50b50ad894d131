// SPDX-License-Identifier: MIT
// The program's entry: the application object, the main window, the event
// loop. Closing the main window ends the loop and the program with status 0.

#include <QApplication>
#include <QIcon>

#include "ui/app_title.hpp"
#include "ui/fault_report.hpp"
#include "ui/morvaneUnit.hpp"

int main(int argc, char* argv[]) {
  orifice::ui::OrificeApplication application(argc, argv);
  // The title must be set before the first window exists: X11 reads the
  // window class from it when the window is created.
  QApplication::setApplicationName(
      orifice::ui::ApplicationTitle(QCoreApplication::applicationFilePath()));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/orifice/orifice.png")));

  auto window = std::make_unique<Tmorvane>();
  morvane = window.get();
  // Closing the main window ends the program, whatever other window is open.
  QObject::connect(morvane, &Tmorvane::closed, &application, &QCoreApplication::quit,
                   Qt::QueuedConnection);
  morvane->show();
  const int status = QApplication::exec();
  window.reset();
  return status;
}
