// SPDX-License-Identifier: MIT
#include "ui/plain_text_memo.hpp"

#include <QMimeData>
#include <QTextDocument>

namespace orifice::ui {

namespace {

// The longest stretch of characters without white space, counted up to
// `limit` and no further.
qsizetype LongestRun(const QString& text, qsizetype limit) {
  qsizetype run = 0;
  qsizetype longest = 0;
  for (const QChar c : text) {
    run = c.isSpace() ? 0 : run + 1;
    if (run > longest) {
      longest = run;
      if (longest > limit) break;
    }
  }
  return longest;
}

bool HasLongRun(const QString& text) {
  return LongestRun(text, PlainTextMemo::kLongestWrappedRun) > PlainTextMemo::kLongestWrappedRun;
}

}  // namespace

PlainTextMemo::PlainTextMemo(QWidget* parent) : QPlainTextEdit(parent) {
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Typing can make a run long too (one character at a time, so that the
  // word-break layout has been cheap until then).
  connect(document(), &QTextDocument::contentsChanged, this, [this] {
    if (wordWrapMode() != QTextOption::WrapAnywhere && HasLongRun(toPlainText())) {
      setWordWrapMode(QTextOption::WrapAnywhere);
    }
  });
}

void PlainTextMemo::showText(const QString& text) {
  // The whole text is new, and so is the undo history: word breaks again
  // unless the new text itself holds a long run.
  setWordWrapMode(HasLongRun(text) ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
  setPlainText(text);
}

bool PlainTextMemo::canInsertFromMimeData(const QMimeData* source) const {
  return source != nullptr && source->hasText();
}

void PlainTextMemo::insertFromMimeData(const QMimeData* source) {
  if (!canInsertFromMimeData(source)) {
    return;
  }
  const QString text = source->text();
  if (!text.isEmpty()) {
    // The wrapping is chosen before the text is laid out. It stays so until
    // the whole text is replaced: an undo could bring the long run back.
    if (HasLongRun(text)) {
      setWordWrapMode(QTextOption::WrapAnywhere);
    }
    insertPlainText(text);
  }
}

}  // namespace orifice::ui
