// SPDX-License-Identifier: MIT
#include "ui/number_field.hpp"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleHints>
#include <memory>

namespace orifice::ui {

namespace {

// The caret's blink period the desktop asked for, while a field has stopped
// it (the setting is the application's; only the focused control blinks).
int savedFlashTime = -1;

}  // namespace

NumberField::NumberField(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textChanged, this, [this] { updateCaretBlink(); });
}

NumberField::~NumberField() {
  if (savedFlashTime >= 0 && hasFocus()) {
    QGuiApplication::styleHints()->setCursorFlashTime(savedFlashTime);
    savedFlashTime = -1;
  }
}

void NumberField::updateCaretBlink() {
  const bool steady = hasFocus() && text().size() > kLongestBlinkingText;
  QStyleHints* const hints = QGuiApplication::styleHints();
  if (steady && savedFlashTime < 0) {
    savedFlashTime = hints->cursorFlashTime();
    hints->setCursorFlashTime(0);
  } else if (!steady && savedFlashTime >= 0) {
    hints->setCursorFlashTime(savedFlashTime);
    savedFlashTime = -1;
  }
}

void NumberField::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  updateCaretBlink();
}

void NumberField::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  updateCaretBlink();
}

bool NumberField::replaceSelectionIfLarge(const QString& text) {
  const qsizetype removed = selectedText().size();
  if (text.size() + removed <= kLargestUndoableEdit) {
    return false;
  }
  const int start = hasSelectedText() ? selectionStart() : cursorPosition();
  QString edited = this->text();
  edited.replace(start, removed, text);
  setText(edited);
  setCursorPosition(start + static_cast<int>(text.size()));
  emit textEdited(edited);
  return true;
}

void NumberField::pasteFrom(QClipboard::Mode mode) {
  if (isReadOnly()) return;
  // Read once: each read asks the clipboard's owner again, and one that
  // never answers costs Qt's whole time-out each time.
  const QString pasted = QGuiApplication::clipboard()->text(mode);
  if (!replaceSelectionIfLarge(pasted) && (!pasted.isEmpty() || hasSelectedText())) {
    insert(pasted);
  }
}

void NumberField::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Paste)) {
    pasteFrom(QClipboard::Clipboard);
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void NumberField::mouseReleaseEvent(QMouseEvent* event) {
  // The middle button pastes the selection at the caret, as Qt's line
  // editor does.
  if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() &&
      !isReadOnly() && rect().contains(event->position().toPoint())) {
    deselect();
    pasteFrom(QClipboard::Selection);
    event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

void NumberField::contextMenuEvent(QContextMenuEvent* event) {
  // The standard menu, its Paste going through the same path as the keys.
  QPointer<QMenu> menu = createStandardContextMenu();
  if (menu == nullptr) return;
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const QString pasteKeys = u'\t' + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
  for (QAction* action : menu->actions()) {
    if (!pasteKeys.isEmpty() && action->text().endsWith(pasteKeys)) {
      disconnect(action, &QAction::triggered, nullptr, nullptr);
      connect(action, &QAction::triggered, this, [this] { pasteFrom(QClipboard::Clipboard); });
    }
  }
  menu->popup(event->globalPos());
}

void NumberField::dropEvent(QDropEvent* event) {
  // A large text dropped from elsewhere goes in at the drop point.
  const QMimeData* const dropped = event->mimeData();
  if (!isReadOnly() && event->source() != this && dropped != nullptr && dropped->hasText() &&
      dropped->text().size() > kLargestUndoableEdit) {
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    replaceSelectionIfLarge(dropped->text());
    event->acceptProposedAction();
    return;
  }
  QLineEdit::dropEvent(event);
}

}  // namespace orifice::ui
