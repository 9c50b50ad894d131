// SPDX-License-Identifier: MIT
#pragma once

// The output text of a calculation page: a multi-line plain-text editor that
// takes from the clipboard, the selection and drag and drop only their plain
// text.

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
};

}  // namespace orifice::ui
