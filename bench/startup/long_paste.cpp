// SPDX-License-Identifier: MIT
// How long the window stays busy after a long paste into an output text: the
// paste itself, then each keystroke typed after it, until the window has
// painted. Prints milliseconds. Usage: long_paste [CHARACTERS] [KEYS].

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ui/fault_report.hpp"
#include "ui/morvaneUnit.hpp"

namespace {

// Milliseconds until the window has handled the key and painted.
double Busy(Tmorvane& window, QWidget* target, Qt::Key key, Qt::KeyboardModifiers mods) {
  QElapsedTimer timer;
  timer.start();
  QTest::keyClick(target, key, mods);
  window.repaint();
  QApplication::processEvents();
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char* argv[]) {
  orifice::ui::OrificeApplication application(argc, argv);
  const int characters = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int keys = argc > 2 ? std::atoi(argv[2]) : 20;

  Tmorvane window;
  morvane = &window;
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) {
    std::fprintf(stderr, "long_paste: the window was not shown\n");
    return 1;
  }
  QApplication::clipboard()->setText(QString(characters, u'7'));
  window.Memo1->setFocus();
  const double paste = Busy(window, window.Memo1, Qt::Key_V, Qt::ControlModifier);

  std::vector<double> typed;
  for (int i = 0; i < keys; ++i) {
    typed.push_back(Busy(window, window.Memo1, Qt::Key_1, Qt::NoModifier));
  }
  std::sort(typed.begin(), typed.end());
  std::printf("paste of %d digits: %.1f ms; each of %d keys after it: median %.1f ms, max %.1f ms\n",
              characters, paste, keys, typed[typed.size() / 2], typed.back());
  return 0;
}
