// SPDX-License-Identifier: MIT
// The program's entry: the window system, the application object, the main
// window, the event loop. Closing the main window, or SIGTERM, ends the loop
// and the program with status 0.

#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>

#include "ui/platform/display_check.hpp"
#include "ui/platform/fault_report.hpp"
#include "ui/platform/qt_translations.hpp"
#include "ui/platform/termination.hpp"
#include "ui/window/app_title.hpp"
#include "ui/window/morvaneUnit.hpp"

int main(int argc, char* argv[]) {
  // The window opens at its designed place and centres its error box on the
  // screen; X11 allows that, while a Wayland program cannot choose where its
  // windows go. A display that cannot be used ends the program here, with a
  // message, before Qt would wait on it for ever or abort.
  bool setPlatform = false;
  if (const std::string problem = orifice::ui::ChooseWindowSystem(argc, argv, setPlatform);
      !problem.empty()) {
    std::fprintf(stderr, "orifice: %s\n", problem.c_str());
    return 1;
  }
  orifice::ui::OrificeApplication application(argc, argv);
  if (setPlatform) {
    // Qt has read it; programs started from the window (the browser for the
    // site link) choose their own platform.
    qunsetenv("QT_QPA_PLATFORM");
  }
  // Qt's own texts (the context menus) in the system's language, before any
  // window makes them.
  orifice::ui::InstallQtTranslations(application);
  // The title must be set before the first window exists: X11 reads the
  // window class from it when the window is created.
  QApplication::setApplicationName(orifice::ui::ApplicationTitle(QCoreApplication::applicationFilePath()));
  // On Wayland the desktop finds the icon and name by this, as it finds them
  // on X11 by the desktop entry's StartupWMClass.
  QGuiApplication::setDesktopFileName(QStringLiteral("orifice"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/orifice/orifice.png")));

  auto window = std::make_unique<Tmorvane>();
  morvane = window.get();
  // Closing the main window ends the program, whatever other window is open.
  QObject::connect(morvane, &Tmorvane::closed, &application, &QCoreApplication::quit, Qt::QueuedConnection);
  // SIGTERM closes the main window as its close box does. Should the signal
  // not be catchable (no socket pair to be had), the window still starts and
  // SIGTERM keeps its default: it ends the program.
  std::unique_ptr<orifice::ui::TerminationRequests> termination;
  try {
    termination = std::make_unique<orifice::ui::TerminationRequests>([] {
      if (morvane != nullptr) {
        morvane->close();
      }
    });
  } catch (const std::system_error& e) {
    std::fprintf(stderr, "orifice: SIGTERM will end the program at once (%s)\n", e.what());
  }
  morvane->show();
  const int status = QApplication::exec();
  window.reset();
  return status;
}
