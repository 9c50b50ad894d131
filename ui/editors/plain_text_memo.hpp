// SPDX-License-Identifier: MIT
#pragma once

// The output text of a calculation page: a multi-line plain-text editor that
// takes from the clipboard, the selection and drag and drop only their plain
// text. Lines wrap at the control's width, at word breaks where a line has
// one, and there is no horizontal scrolling.

#include <QPlainTextEdit>
#include <QTextCursor>

class QMimeData;

namespace orifice::ui {

class PlainTextMemo : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit PlainTextMemo(QWidget* parent = nullptr);

 protected:
  // Qt 6.4's text control reads the first of a pasted object's formats
  // without looking whether there is one. On X11 a clipboard or selection
  // that nobody owns gives an object with no formats at all, so every paste
  // (Ctrl+V, Shift+Insert, the middle button) would read through a null
  // pointer. Here a paste inserts the object's plain text, which is all an
  // output text holds, and an object without text inserts nothing.
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
  // A selection is copied, dragged and offered as the primary selection as
  // plain text alone (no HTML), and one that crosses from one piece of a
  // long line to the next as the line's text, without a break between pieces.
  QMimeData* createMimeDataFromSelection() const override;
  void keyPressEvent(QKeyEvent* event) override;

 public:
  // Replaces the whole text (and the undo history), as a report does.
  void showText(const QString& text);

  // The text as the user reads and copies it: toPlainText() without the
  // breaks between the pieces of a long line.
  QString text() const;

  // Qt lays a line (a text block) out whole whenever any of it is shown or
  // changed: a line of 1,000,000 characters kept the window busy for seconds
  // after every key. A line longer than this is held as pieces of at most
  // this many characters (fewer where a character would be cut in two), each
  // a block of its own that is marked as going on with the line before it.
  // Only the pieces on the screen are laid out, and an edit lays out only
  // its own piece. The pieces do not show beyond that: a piece's last screen
  // line may end short, and otherwise copying, dragging, text(), the arrow
  // keys, Backspace and Delete treat the line as one.
  static constexpr int kLongestBlock = 4096;

  // Qt's word-break-else-anywhere wrapping looks for a line-break
  // opportunity through the whole rest of a line that has none, for each of
  // its screen lines: a paste of 100,000 digits took half a second per
  // keystroke. Once the text holds a run with no place where a line may
  // break (no space; a no-break space is no such place) longer than this,
  // far more than a screen line shows, lines break anywhere instead, which
  // costs the same for every line, until the whole text is replaced.
  static constexpr qsizetype kLongestWrappedRun = 2000;

  // A paste that inserts and replaces more characters than this together
  // cannot be undone, and the undo history starts again after it (memory);
  // smaller edits are undone as in Qt's text editors.
  static constexpr qsizetype kLargestUndoablePaste = 100000;

 private:
  // Cuts the blocks from the one holding `from` to the one holding `to`
  // that are longer than kLongestBlock into pieces, with `editor`, which the
  // caller has put inside an edit block.
  void stepOverPieceBorder(const QKeyEvent* event);
  bool appliedLengtheningKey(QKeyEvent* event);
  void splitLongBlocks(QTextCursor& editor, int from, int to);
  // The same for the blocks changed since the last split by an edit (not by
  // an undo or a redo), as a step of the undo history of its own.
  void splitChangedBlocks();

  int changedFrom_ = -1;
  int changedTo_ = -1;
  bool commandAdded_ = false;  // an edit since the last split, which undo and redo are not
  bool splitScheduled_ = false;
};

}  // namespace orifice::ui
