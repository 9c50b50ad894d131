// SPDX-License-Identifier: MIT
#pragma once

// Makes the main window as the program does (the global `morvane` included),
// shows it and waits until it is active, so that keys reach its controls.

#include <QApplication>
#include <QTest>
#include <QtGlobal>
#include <memory>

#include "hang_limit.hpp"
#include "ui/window/morvaneUnit.hpp"

// Skips a case that cannot run here (a locale or a font is not installed);
// under CI=true, where everything a case needs is installed, it fails
// instead, so that a missing package never passes unseen.
#define SKIP_UNLESS_CI(reason)                                                 \
  do {                                                                         \
    if (qEnvironmentVariable("CI") == u"true") {                               \
      QFAIL(qPrintable(QStringLiteral("CI=true: ") + QStringLiteral(reason))); \
    }                                                                          \
    QSKIP(reason);                                                             \
  } while (false)

inline std::unique_ptr<Tmorvane> ShowMainWindow() {
  auto window = std::make_unique<Tmorvane>();
  morvane = window.get();
  window->show();
  if (!QTest::qWaitForWindowActive(window.get(), kHangLimitMs)) {
    qWarning("the main window did not become active");
  }
  return window;
}

// Which control has the keyboard focus, by object name ("tabs" for the tab bar).
inline QString FocusName(const Tmorvane& window) {
  QWidget* focused = window.focusWidget();
  if (focused == nullptr) {
    return QStringLiteral("(none)");
  }
  if (focused == window.MyPage->tabBar()) {
    return QStringLiteral("tabs");
  }
  return focused->objectName();
}
