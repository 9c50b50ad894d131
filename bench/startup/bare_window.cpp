// SPDX-License-Identifier: MIT
// The yardstick for start-up time and memory: a bare Qt Widgets window of the
// same outer size, built with the same compiler and flags as the program.
//   bare_window           an empty window: no text at all
//   bare_window --label   the same with one line of Latin text, which makes
//                         Qt load its font database and a font, as any
//                         window with text must
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  if (argc > 1 && std::strcmp(argv[1], "--label") == 0) new QLabel(QStringLiteral("Orifice plate"), &window);
  window.setWindowTitle("bare");
  window.move(187, 176);
  window.resize(632, 373);
  window.show();
  return QApplication::exec();
}
