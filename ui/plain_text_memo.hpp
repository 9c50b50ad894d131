// SPDX-License-Identifier: MIT
#pragma once

// The output text of a calculation page: a multi-line plain-text editor that
// takes from the clipboard, the selection and drag and drop only their plain
// text. Lines wrap at the control's width, at word breaks where a line has
// one, and there is no horizontal scrolling.

#include <QPlainTextEdit>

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

 public:
  // Replaces the whole text (and the undo history), as a report does.
  void showText(const QString& text);

  // Qt's word-break-else-anywhere wrapping looks for a line-break
  // opportunity through the whole rest of a line that has none, for each of
  // its screen lines: a paste of 100,000 digits took half a second per
  // keystroke. Once the text holds a run with no place where a line may
  // break (no space; a no-break space is no such place) longer than this,
  // far more than a screen line shows, lines break anywhere instead, which
  // costs the same for every line, until the whole text is replaced.
  static constexpr qsizetype kLongestWrappedRun = 2000;
};

}  // namespace orifice::ui
