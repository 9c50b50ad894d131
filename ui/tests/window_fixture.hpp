// SPDX-License-Identifier: MIT
#pragma once

// Makes the main window as the program does (the global `morvane` included),
// shows it and waits until it is active, so that keys reach its controls.

#include <QApplication>
#include <QTest>
#include <memory>

#include "ui/morvaneUnit.hpp"

inline std::unique_ptr<Tmorvane> ShowMainWindow() {
  auto window = std::make_unique<Tmorvane>();
  morvane = window.get();
  window->show();
  if (!QTest::qWaitForWindowActive(window.get())) {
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
