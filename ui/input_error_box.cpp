// SPDX-License-Identifier: MIT
#include "ui/input_error_box.hpp"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

namespace orifice::ui {

InputErrorBox::InputErrorBox(const QString& message, QWidget* parent)
    : QMessageBox(QMessageBox::Critical, QStringLiteral("Error"), message, QMessageBox::NoButton, parent) {
  setObjectName(QStringLiteral("inputErrorBox"));
  setTextFormat(Qt::PlainText);
  QPushButton* ok = addButton(QMessageBox::Ok);
  ok->setText(QStringLiteral("OK"));
  setDefaultButton(ok);
  setEscapeButton(ok);
}

QString InputErrorBox::copyText() const {
  const QString rule = QStringLiteral("---------------------------\n");
  QStringList captions;
  for (QAbstractButton* button : buttons()) {
    captions << button->text();
  }
  return rule + windowTitle() + u'\n' + rule + text() + u'\n' + rule + captions.join(QStringLiteral("   ")) +
         u'\n' + rule;
}

void InputErrorBox::Show(const QString& message, QWidget* parent) {
  // A new box for every message, gone when it is closed.
  InputErrorBox box(message, parent);
  box.exec();
}

void InputErrorBox::showEvent(QShowEvent* event) {
  QMessageBox::showEvent(event);
  // Qt centres a box over its parent; this one belongs in the middle of the
  // screen that shows the parent.
  QScreen* shown = parentWidget() != nullptr ? parentWidget()->screen() : screen();
  if (shown != nullptr) {
    const QRect area = shown->geometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
}

void InputErrorBox::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    QApplication::clipboard()->setText(copyText());
    QApplication::beep();
    event->accept();
    return;
  }
  QMessageBox::keyPressEvent(event);
}

}  // namespace orifice::ui
