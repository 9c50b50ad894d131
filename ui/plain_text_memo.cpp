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

}  // namespace

PlainTextMemo::PlainTextMemo(QWidget* parent) : QPlainTextEdit(parent) {
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  connect(document(), &QTextDocument::contentsChanged, this, [this] { chooseWrapping(); });
}

void PlainTextMemo::chooseWrapping(const QString& inserted) {
  const bool longRun = LongestRun(inserted, kLongestWrappedRun) > kLongestWrappedRun ||
                       LongestRun(toPlainText(), kLongestWrappedRun) > kLongestWrappedRun;
  const QTextOption::WrapMode mode =
      longRun ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
  if (wordWrapMode() != mode) {
    setWordWrapMode(mode);
  }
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
    // The wrapping is chosen before the text is laid out.
    chooseWrapping(text);
    insertPlainText(text);
  }
}

}  // namespace orifice::ui
