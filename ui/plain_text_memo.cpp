// SPDX-License-Identifier: MIT
#include "ui/plain_text_memo.hpp"

#include <QMimeData>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>

namespace orifice::ui {

namespace {

// Whether a line may break after this character as white space: the text
// layout breaks after spaces, except those that decompose as no-break
// (U+00A0, U+2007, U+202F and the like).
bool IsBreakingSpace(QChar c) {
  return c.isSpace() && c.decompositionTag() != QChar::NoBreak;
}

// The longest stretch of characters within which no line may break, as the
// text layout finds places to break (after breaking white space, and at the
// line-break opportunities of the Unicode rules, such as between ideographs
// or after a hyphen), counted up to `limit` and no further.
qsizetype LongestUnbreakableRun(const QString& text, qsizetype limit) {
  QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
  qsizetype nextBreak = breaks.toNextBoundary();
  qsizetype run = 0;
  qsizetype longest = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (i == nextBreak) {
      run = 0;
      nextBreak = breaks.toNextBoundary();
    }
    run = IsBreakingSpace(text[i]) ? 0 : run + 1;
    if (run > longest) {
      longest = run;
      if (longest > limit) break;
    }
  }
  return longest;
}

bool HasLongRun(const QString& text) {
  return LongestUnbreakableRun(text, PlainTextMemo::kLongestWrappedRun) > PlainTextMemo::kLongestWrappedRun;
}

}  // namespace

PlainTextMemo::PlainTextMemo(QWidget* parent) : QPlainTextEdit(parent) {
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Typing can make a run long too (one character at a time, so that the
  // word-break layout has been cheap until then). A run never crosses a
  // line break, so only the changed lines are looked at.
  connect(document(), &QTextDocument::contentsChange, this, [this](int position, int, int added) {
    if (wordWrapMode() == QTextOption::WrapAnywhere) return;
    const QTextDocument* const text = document();
    const QTextBlock last = text->findBlock(position + added);
    for (QTextBlock block = text->findBlock(position); block.isValid(); block = block.next()) {
      if (HasLongRun(block.text())) {
        setWordWrapMode(QTextOption::WrapAnywhere);
        return;
      }
      if (block == last) return;
    }
  });
}

void PlainTextMemo::showText(const QString& text) {
  // The whole text is new, and so is the undo history: word breaks again
  // unless the new text itself holds a long run. The wrapping changes while
  // the short text is in place, never while a long run is, which the slow
  // mode would lay out again.
  if (HasLongRun(text)) {
    setWordWrapMode(QTextOption::WrapAnywhere);
    setPlainText(text);
  } else {
    setPlainText(text);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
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
    // The wrapping is chosen before the text is laid out. It stays so until
    // the whole text is replaced: an undo could bring the long run back.
    if (HasLongRun(text)) {
      setWordWrapMode(QTextOption::WrapAnywhere);
    }
    insertPlainText(text);
  }
}

}  // namespace orifice::ui
