// SPDX-License-Identifier: MIT
// The yardstick for start-up time and memory: a bare Qt Widgets window of the
// same outer size, built with the same compiler and flags as the program.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle("bare");
  window.move(187, 176);
  window.resize(632, 373);
  window.show();
  return QApplication::exec();
}
