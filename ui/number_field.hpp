// SPDX-License-Identifier: MIT
#pragma once

// A number field: a one-line editor that holds a text of any length (the
// report echoes it whole), built so that a long paste neither keeps the
// window busy while the field waits for input nor grows memory round after
// round.

#include <QClipboard>
#include <QLineEdit>

namespace orifice::ui {

class NumberField : public QLineEdit {
  Q_OBJECT

 public:
  explicit NumberField(QWidget* parent = nullptr);
  ~NumberField() override;

  // Qt's line editor keeps one undo step per character inserted or removed
  // (16 bytes each): a paste of 1,000,000 characters over as many cost 32 MB
  // that no later edit gave back. A paste or drop that inserts or replaces
  // more characters than this is applied as a new text instead: it cannot
  // be undone, and the undo history starts again after it.
  static constexpr qsizetype kLargestUndoableEdit = 10000;

  // Each paint lays the whole text out again, so the caret's blink kept the
  // window busy for as long as a long text had the focus. While the focused
  // field holds more characters than this, far more than it shows, the
  // caret stays lit instead of blinking.
  static constexpr qsizetype kLongestBlinkingText = 10000;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // Inserts text in place of the selection (or at the caret), as a paste
  // does; true when it was large and applied as a new text.
  bool replaceSelectionIfLarge(const QString& text);
  void pasteFrom(QClipboard::Mode mode);
  void updateCaretBlink();
};

}  // namespace orifice::ui
