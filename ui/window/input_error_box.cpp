// SPDX-License-Identifier: MIT
#include "ui/window/input_error_box.hpp"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cstdlib>

#include "ui/platform/frame_settle.hpp"

namespace orifice::ui {

InputErrorBox::InputErrorBox(const QString& message, QWidget* parent)
    : QMessageBox(QMessageBox::Critical, QStringLiteral("Error"), message, QMessageBox::NoButton, parent) {
  setObjectName(QStringLiteral("inputErrorBox"));
  setTextFormat(Qt::PlainText);
  QPushButton* ok = addButton(QMessageBox::Ok);
  ok->setText(QStringLiteral("OK"));
  setDefaultButton(ok);
  setEscapeButton(ok);
  if (auto* row = findChild<QDialogButtonBox*>()) {
    row->setCenterButtons(true);
  }
  frameWatch_ = new QTimer(this);
  frameWatch_->setInterval(20);
  connect(frameWatch_, &QTimer::timeout, this, &InputErrorBox::keepFrameCentred);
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
  centreOnScreen();
  frameWatchTicks_ = 0;
  frameWatch_->start();
}

void InputErrorBox::keepFrameCentred() {
  if (++frameWatchTicks_ >= 50 || !isVisible() || windowHandle() == nullptr) {
    frameWatch_->stop();
    return;
  }
  QScreen* const shown = parentWidget() != nullptr ? parentWidget()->screen() : screen();
  if (windowHandle()->frameMargins().isNull() || shown == nullptr) {
    return;
  }
  // Qt's own frameGeometry() learns the margins late; the outer frame is
  // the client area grown by them.
  const QRect outer = geometry().marginsAdded(windowHandle()->frameMargins());
  const QPoint off = outer.center() - shown->geometry().center();
  if (std::abs(off.x()) > 1 || std::abs(off.y()) > 1) {
    centreOnScreen();
  }
}

void InputErrorBox::centreOnScreen() {
  // Qt centres a box over its parent; this one belongs in the middle of the
  // screen that shows the parent: its outer frame, which is the box's size
  // plus the frame's margins (none until they are known).
  QScreen* shown = parentWidget() != nullptr ? parentWidget()->screen() : screen();
  if (shown == nullptr) {
    return;
  }
  const QMargins margins = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
  const QSize outer = size().grownBy(margins);
  const QPoint frameCorner = shown->geometry().center() - QPoint(outer.width() / 2, outer.height() / 2);
  const QPoint clientCorner = frameCorner + QPoint(margins.left(), margins.top());
  // Placed by its client area: once the box is framed, QWidget::move() would
  // still take the point for the frame's corner with margins Qt learns late.
  if (margins.isNull() || windowHandle() == nullptr) {
    move(clientCorner);
  } else {
    windowHandle()->setPosition(clientCorner);
  }
}

void InputErrorBox::done(int result) {
  // On Wayland the box goes only once no frame of it is in flight; the
  // button pressed repaints it just before.
  if (!ReadyToHide(this, [this, result] { done(result); })) {
    return;
  }
  QMessageBox::done(result);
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
