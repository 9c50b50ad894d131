// SPDX-License-Identifier: MIT
#pragma once

// A number field: a one-line editor that holds a text of any length (the
// report echoes it whole) and stays quick whatever it holds. Qt's line
// editor lays its whole text out on every change and every paint, so that a
// pasted million characters kept the window busy for seconds per key; this
// field lays out only the few hundred characters around what it shows.
//
// The editing state (text, caret, selection, undo, the input method's
// preedit, the steps by character and word) is an edit model of its own
// with no Qt in it (ui/edit_model/line_edit_model.hpp); this widget turns
// events into the model's calls, tells Qt and screen readers what changed,
// and draws the model from a laid-out piece of the text that it keeps until
// the text, the preedit, the font or the first shown character changes.
//
// It offers what a user of a single-line edit expects: the caret and
// selection by keys and mouse, the clipboard (and X11's primary selection),
// undo and redo, the context menu, drops (and drags, when enabled), input
// methods and accessibility. Its interface follows QLineEdit's names for the
// parts the window uses, and it behaves as QLineEdit does except here:
//
// - Only a piece of about kLaidOutUnits code units around the view is laid
//   out. A tab's width is measured from the start of that piece, not of the
//   text, so tabs far into a long text can stand elsewhere than in
//   QLineEdit; a drag past the left edge finds its character in a piece
//   laid out left of the view.
// - The text's direction is that of its first strong character (as in
//   QLineEdit), and a right-to-left text that fits is drawn against the
//   right edge; a right-to-left text longer than the view scrolls as a
//   left-to-right one does, since the scrolling counts characters from the
//   left.
// - Every change of the selection, by the program too (setSelection,
//   selectAll), becomes X11's primary selection; QLineEdit publishes it
//   only after keys and mouse gestures. The window selects a field's text on
//   focus by calling selectAll, and that selection should reach it. A word
//   deleted by Ctrl+Backspace or Ctrl+Delete is never selected on the way,
//   so it does not reach it.
// - An edit larger than kLargestUndoableEdit clears the older undo history
//   and is its one step, which keeps only the text that is not in the field
//   (memory); QLineEdit keeps every step, with copies of both texts.
// - A character longer than edit::LineEditModel::kStepStretch code units
//   (thousands of combining marks on one base) is stepped over in parts:
//   grapheme boundaries are looked for only that far around the caret.
// - No input mask, validator, echo mode, completer, read-only mode,
//   placeholder or clear button: the window uses none of them.

#include <QBasicTimer>
#include <QClipboard>
#include <QPoint>
#include <QString>
#include <QTextLayout>
#include <QWidget>
#include <memory>

#include "edit_model/line_edit_model.hpp"

class QKeyEvent;
class QMenu;
class QStyleOptionFrame;

namespace orifice::ui {

class NumberField : public QWidget {
  Q_OBJECT

 public:
  explicit NumberField(QWidget* parent = nullptr);
  ~NumberField() override;

  // An edit (a paste, a drop, a delete) that removes and inserts more
  // characters than this together is applied without an undo step, and the
  // undo history starts again after it: a history that held every large
  // paste grew by megabytes a round and never gave them back.
  static constexpr qsizetype kLargestUndoableEdit = edit::LineEditModel::kLargestUndoableEdit;

  // Code units laid out at a time: the field shows a dozen characters, so
  // this covers the view many times over.
  static constexpr qsizetype kLaidOutUnits = 512;

  // Whether a press inside the selection and a move drag the selected text
  // out; off, as in Qt's line editor: such a press starts a new selection.
  bool dragEnabled() const { return dragEnabled_; }
  void setDragEnabled(bool enabled) { dragEnabled_ = enabled; }

  QString text() const;
  // A new text, with the caret at its end and no undo history.
  void setText(const QString& text);
  void clear() { setText(QString()); }

  int cursorPosition() const { return static_cast<int>(model_.cursor()); }
  // A position inside a surrogate pair moves to the pair's start; this and
  // setSelection never split a pair.
  void setCursorPosition(int position);
  // The character position under a point in the field's coordinates.
  int cursorPositionAt(const QPoint& point) const;

  bool hasSelectedText() const { return model_.hasSelection(); }
  QString selectedText() const;
  // The selection's first position, or -1 with nothing selected.
  int selectionStart() const;
  int selectionEnd() const;
  void setSelection(int start, int length);
  void selectAll();
  void deselect();

  // Replaces the selection (or inserts at the caret) as typed text does.
  void insert(const QString& text);

  bool isUndoAvailable() const { return model_.canUndo(); }
  bool isRedoAvailable() const { return model_.canRedo(); }
  void undo();
  void redo();
  void cut();
  void copy() const;
  void paste() { pasteFrom(QClipboard::Clipboard); }

  // Undo, Redo, Cut, Copy, Paste, Delete and Select All, as Qt's line
  // editor offers them; the caller owns the menu.
  QMenu* createStandardContextMenu();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  // The rectangle of the caret, in the field's coordinates.
  QRect cursorRect() const;
  // The rectangle of the character at a position, in the field's
  // coordinates; a null rectangle when it is not among those laid out.
  QRect characterRect(int position) const;

 signals:
  void textChanged(const QString& text);
  // Only for changes that the user made (not setText).
  void textEdited(const QString& text);
  void selectionChanged();
  void cursorPositionChanged(int oldPosition, int newPosition);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  // A piece of the text laid out as one line, `start` being the position
  // of its first character.
  struct Piece {
    qsizetype start = 0;
    std::unique_ptr<QTextLayout> layout;
    qreal xOf(qsizetype position) const;
    qsizetype positionAt(qreal x) const;
  };
  Piece layOut(qsizetype start, qsizetype end, bool withPreedit = false) const;
  // The piece that the field shows, from the first shown character on; it
  // is kept until the text, the preedit, the font or the first shown
  // character changes, so that painting and caret blinks lay out nothing.
  const Piece& shownPiece(bool withPreedit) const;
  void forgetLayout();

  QRect textRect() const;
  int textTop() const;
  void initStyleOption(QStyleOptionFrame* option) const;

  using KeyAction = void (*)(NumberField&);
  static KeyAction keyAction(const QKeyEvent& event);

  // The caret and anchor before a change of the model, which `changed`
  // compares with after it.
  struct Before {
    qsizetype cursor;
    qsizetype anchor;
  };
  // Also tells the model whether to keep the texts of its changes: only
  // while a screen reader listens.
  Before before();
  // After the model changed: the layout, the scrolling and the caret's blink
  // follow it, screen readers and X11's primary selection hear of it, and
  // the signals go out (textEdited when `byUser`).
  void changed(const Before& old, bool byUser = true);
  template <class Op>
  void apply(Op op) {
    const Before old = before();
    op(model_);
    changed(old);
  }
  // The model's calls that the gestures and the menu make, each followed by
  // `changed`.
  void moveCursor(qsizetype position, bool select);
  void setCursorAndAnchor(qsizetype cursor, qsizetype anchor);
  void removeSelection(edit::EditKind kind);
  // Removes the selection or, with none, the text from the caret to
  // `position` (Ctrl+Backspace, Ctrl+Delete), leaving the primary selection
  // alone.
  void removeSelectionOrTo(qsizetype position);
  // Whether the text runs right to left (by its first strong character).
  bool rightToLeft() const;
  // Where the caret goes one character, or one word, to the right or left
  // on screen: on in the text, or back in a right-to-left text.
  qsizetype characterOnScreen(bool right) const;
  qsizetype wordOnScreen(bool right) const;
  void replaceSelection(const QString& text, edit::EditKind kind);
  void pasteFrom(QClipboard::Mode mode);
  void copyToSelection() const;
  void startDrag();

  // Keeps the caret in view, scrolling by characters.
  void scrollToCursor();
  void restartBlink();
  bool caretShown() const;
  void notifyTextChange(const edit::TextChange& change);

  edit::LineEditModel model_;
  // The text as a QString, made when asked for after a change.
  mutable QString textCopy_;
  mutable bool textCopyValid_ = true;

  // The first character shown, and how many pixels of the piece laid out
  // from it lie left of the view.
  qsizetype firstShown_ = 0;
  qreal shift_ = 0;

  // Right to left when the text's first strong character is.
  Qt::LayoutDirection direction_ = Qt::LeftToRight;

  // The shown piece, kept: `cachedPreeditAt_` is where its preedit sits
  // (-1 for none).
  mutable Piece cachedShown_;
  mutable bool cachedValid_ = false;
  mutable qsizetype cachedFirst_ = 0;
  mutable qsizetype cachedPreeditAt_ = -1;

  // The preedit's formats (its text and caret are the model's).
  QList<QTextLayout::FormatRange> preeditFormats_;

  QBasicTimer blink_;
  bool caretLit_ = true;

  // Mouse state: a press inside the selection may become a drag; a third
  // click soon after a double click selects the whole text.
  QPoint pressPoint_;
  bool dragEnabled_ = false;
  bool dragPending_ = false;
  bool selecting_ = false;
  bool tripleClickArmed_ = false;
  quint64 doubleClickTime_ = 0;
  QPoint doubleClickPoint_;
  qsizetype dropPosition_ = -1;
};

}  // namespace orifice::ui
