// SPDX-License-Identifier: MIT
#include "ui/editors/plain_text_memo.hpp"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTimer>
#include <algorithm>
#include <initializer_list>
#include <vector>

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

// The block format property that marks a block as a piece going on with the
// line of the block before it.
constexpr int kGoesOnWithLine = QTextFormat::UserProperty + 1;

bool GoesOnWithLine(const QTextBlock& block) {
  return block.isValid() && block.blockFormat().boolProperty(kGoesOnWithLine);
}

// Whether a character ends a line where the text cursor inserts text: as
// QTextCursor::insertText breaks lines.
bool EndsLine(QChar c) {
  return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xFDD0) ||
         c == QChar(0xFDD1);
}

// The longest line of a text, counted up to `limit` and no further.
qsizetype LongestLine(const QString& text, qsizetype limit) {
  qsizetype line = 0;
  qsizetype longest = 0;
  for (const QChar c : text) {
    line = EndsLine(c) ? 0 : line + 1;
    longest = std::max(longest, line);
    if (longest > limit) break;
  }
  return longest;
}

// Where the pieces of a line, `text`, end when it is longer than
// kLongestBlock: as many pieces as it needs, of about equal length (a line
// just past the limit becomes two halves, so that typing on in it does not
// cut again at once), a cut moved one back where it would part the two
// halves of a character.
std::vector<int> PieceEnds(const QString& text) {
  std::vector<int> ends;
  const qsizetype length = text.size();
  const qsizetype pieces = (length + PlainTextMemo::kLongestBlock - 1) / PlainTextMemo::kLongestBlock;
  for (qsizetype i = 1; i < pieces; ++i) {
    qsizetype end = i * length / pieces;
    if (text[end].isLowSurrogate() && text[end - 1].isHighSurrogate()) --end;
    ends.push_back(static_cast<int>(end));
  }
  return ends;
}

// Cuts `block`, a block of `editor`'s document, into pieces of at most
// kLongestBlock characters; each new piece goes on with the line. Returns
// how many blocks it added.
int SplitBlock(QTextCursor& editor, const QTextBlock& block) {
  if (block.length() - 1 <= PlainTextMemo::kLongestBlock) return 0;
  const std::vector<int> ends = PieceEnds(block.text());
  const int start = block.position();
  QTextBlockFormat piece = block.blockFormat();
  piece.setProperty(kGoesOnWithLine, true);
  // From the last cut back, so that the earlier positions stay where they are.
  for (auto end = ends.rbegin(); end != ends.rend(); ++end) {
    editor.setPosition(start + *end);
    editor.insertBlock(piece, editor.charFormat());
  }
  return static_cast<int>(ends.size());
}

// `text` as a fragment whose lines longer than kLongestBlock are pieces. It
// is made in a document of its own, which nothing lays out, and goes into
// the memo's in one step, after which the memo lays out only what it shows.
QTextDocumentFragment PiecedFragment(const QString& text) {
  QTextDocument scratch;
  scratch.setPlainText(text);
  QTextCursor editor(&scratch);
  // In one edit block: outside one, each cut also placed the cursor on the
  // screen, which took a layout of the rest of the line (0.8 s for a line of
  // 1,000,000 characters).
  editor.beginEditBlock();
  for (QTextBlock block = scratch.firstBlock(); block.isValid(); block = block.next()) {
    if (block.length() - 1 > PlainTextMemo::kLongestBlock) {
      SplitBlock(editor, block);
      block = scratch.findBlock(block.position());  // the line's first piece
      while (GoesOnWithLine(block.next())) block = block.next();
    }
  }
  editor.endEditBlock();
  return QTextDocumentFragment(&scratch);
}

// `plain`, the plain text of the document from `start` on (as toPlainText
// writes it: one character for each position), without the breaks before
// the pieces that go on with a line.
QString WithoutPieceBreaks(const QTextDocument* document, const QString& plain, int start) {
  QString text;
  text.reserve(plain.size());
  qsizetype copied = 0;
  const int end = start + static_cast<int>(plain.size());
  for (QTextBlock block = document->findBlock(start).next(); block.isValid() && block.position() <= end;
       block = block.next()) {
    if (!GoesOnWithLine(block)) continue;
    const qsizetype breakAt = block.position() - 1 - start;  // the break before the piece
    text += QStringView(plain).mid(copied, breakAt - copied);
    copied = breakAt + 1;
  }
  text += QStringView(plain).mid(copied);
  return text;
}

// `selected`, a cursor's selected text (one character for each position,
// U+2029 between blocks), as toPlainText() writes a document's text: line
// breaks between blocks, and a no-break space as a space.
QString AsPlainText(QString selected) {
  for (QChar& c : selected) {
    if (EndsLine(c) || c == QChar::LineSeparator) {
      c = u'\n';
    } else if (c == QChar::Nbsp) {
      c = u' ';
    }
  }
  return selected;
}

}  // namespace

PlainTextMemo::PlainTextMemo(QWidget* parent) : QPlainTextEdit(parent) {
  connect(document(), &QTextDocument::undoCommandAdded, this, [this] { commandAdded_ = true; });
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Typing can make a run long too (one character at a time, so that the
  // word-break layout has been cheap until then). A run never crosses a
  // line break, so only the changed lines are looked at.
  connect(document(), &QTextDocument::contentsChange, this, [this](int position, int, int added) {
    // A line that an edit made longer than kLongestBlock is cut into pieces
    // once the edit is over: within the edit's own step for keys and pastes,
    // else (an input method, a drop within the memo, a menu's Delete) as a
    // step of its own when control returns to the event loop.
    changedFrom_ = changedFrom_ < 0 ? position : std::min(changedFrom_, position);
    changedTo_ = std::max(changedTo_, position + added);
    if (!splitScheduled_) {
      splitScheduled_ = true;
      QTimer::singleShot(0, this, [this] { splitChangedBlocks(); });
    }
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
  const bool longRun = HasLongRun(text);
  if (longRun) setWordWrapMode(QTextOption::WrapAnywhere);
  if (LongestLine(text, kLongestBlock) <= kLongestBlock) {
    setPlainText(text);
  } else {
    // A report that repeats a long text: its long lines go in as pieces.
    setPlainText(QString());
    const bool undo = document()->isUndoRedoEnabled();
    document()->setUndoRedoEnabled(false);  // which also empties the history
    QTextCursor(document()).insertFragment(PiecedFragment(text));
    document()->setUndoRedoEnabled(undo);
    moveCursor(QTextCursor::Start);
  }
  changedFrom_ = changedTo_ = -1;
  commandAdded_ = false;
  if (!longRun) setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
}

QString PlainTextMemo::text() const {
  return WithoutPieceBreaks(document(), toPlainText(), 0);
}

void PlainTextMemo::splitLongBlocks(QTextCursor& editor, int from, int to) {
  const QTextDocument* const text = document();
  QTextBlock block = text->findBlock(from);
  while (block.isValid() && block.position() <= to) {
    const int next = block.position() + block.length();  // where the next block began
    const int added = SplitBlock(editor, block);         // each moves what follows on by one
    to += added;
    if (next + added >= text->characterCount()) break;
    block = text->findBlock(next + added);
  }
}

void PlainTextMemo::splitChangedBlocks() {
  splitScheduled_ = false;
  const bool edited = commandAdded_;
  commandAdded_ = false;
  const int from = changedFrom_;
  const int to = std::min(changedTo_, document()->characterCount() - 1);
  changedFrom_ = changedTo_ = -1;
  // An undo or a redo brings back a state that was whole before; cutting it
  // again would be a step of the history that the next undo takes back.
  if (from < 0 || !edited) return;
  bool tooLong = false;
  for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() <= to;
       block = block.next()) {
    tooLong = tooLong || block.length() - 1 > kLongestBlock;
  }
  if (!tooLong) return;
  QTextCursor editor(document());
  editor.beginEditBlock();
  splitLongBlocks(editor, from, to);
  editor.endEditBlock();
  changedFrom_ = changedTo_ = -1;  // the split's own changes
  commandAdded_ = false;
}

QMimeData* PlainTextMemo::createMimeDataFromSelection() const {
  // Plain text only, read straight from the document. Qt's own copy made a
  // fragment of the selection (a copy of its blocks and formats) and, once
  // anyone asked for any format, wrote it as HTML as well: on X11 every
  // selection is offered at once as the primary selection, so Select All
  // in 1,000,000 characters of short lines took 0.4 s, and a middle click
  // that pasted it elsewhere in the window over a second.
  const QTextCursor selection = textCursor();
  auto* const copied = new QMimeData;
  copied->setText(
      WithoutPieceBreaks(document(), AsPlainText(selection.selectedText()), selection.selectionStart()));
  return copied;
}

void PlainTextMemo::keyPressEvent(QKeyEvent* event) {
  stepOverPieceBorder(event);
  if (appliedLengtheningKey(event)) return;
  const QTextCursor at = textCursor();
  const bool newLine = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                       !(event->modifiers() & Qt::ShiftModifier) && GoesOnWithLine(at.block());
  QPlainTextEdit::keyPressEvent(event);
  if (newLine && event->isAccepted()) {
    // The block that Enter began took the piece's format, but it begins a
    // line: in the same step of the history as the Enter.
    QTextCursor editor = textCursor();
    editor.joinPreviousEditBlock();
    QTextBlockFormat format = editor.blockFormat();
    format.clearProperty(kGoesOnWithLine);
    editor.setBlockFormat(format);
    editor.endEditBlock();
  }
}

// At the border between two pieces of a line, the caret has two places for
// one place in the line: the key's step goes over the border first, so that
// the key acts on the line's characters as it would without it.
void PlainTextMemo::stepOverPieceBorder(const QKeyEvent* event) {
  QTextCursor caret = textCursor();
  const bool atPieceStart = caret.atBlockStart() && GoesOnWithLine(caret.block());
  const bool atPieceEnd = caret.atBlockEnd() && GoesOnWithLine(caret.block().next());
  const auto matchesAny = [event](std::initializer_list<QKeySequence::StandardKey> keys) {
    return std::any_of(keys.begin(), keys.end(),
                       [event](QKeySequence::StandardKey key) { return event->matches(key); });
  };
  const bool selecting = matchesAny({QKeySequence::SelectPreviousChar, QKeySequence::SelectNextChar,
                                     QKeySequence::SelectPreviousWord, QKeySequence::SelectNextWord});
  const bool backwards = matchesAny({QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar,
                                     QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord,
                                     QKeySequence::DeleteStartOfWord}) ||
                         (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier));
  const bool forwards =
      matchesAny({QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, QKeySequence::MoveToNextWord,
                  QKeySequence::SelectNextWord, QKeySequence::Delete, QKeySequence::DeleteEndOfWord});
  if ((selecting || !caret.hasSelection()) && ((backwards && atPieceStart) || (forwards && atPieceEnd))) {
    caret.movePosition(backwards ? QTextCursor::PreviousCharacter : QTextCursor::NextCharacter,
                       selecting ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    setTextCursor(caret);
  }
}

// A key that makes a block longer than kLongestBlock (a character typed into
// a full piece; Backspace or Delete joining two blocks into one too long) is
// applied here, in one step of the history with the cut that follows, so
// that Ctrl+Z takes both back: Qt keeps a typed character as a step of its
// own, which a cut after it would not join, and its key handling cannot run
// inside a step (it reads layouts that are made at its end). True when the
// key was applied.
bool PlainTextMemo::appliedLengtheningKey(QKeyEvent* event) {
  const QTextCursor at = textCursor();
  const QString typed = event->text();
  const bool backspace = event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier);
  const bool lengthens =
      !typed.isEmpty() && typed.front().isPrint() && at.block().length() - 1 + typed.size() > kLongestBlock;
  const auto joinedTooLong = [&at](const QTextBlock& other) {
    return other.isValid() && at.block().length() - 1 + other.length() - 1 > kLongestBlock;
  };
  const bool joinsBefore = !at.hasSelection() && at.atBlockStart() && joinedTooLong(at.block().previous()) &&
                           (backspace || event->matches(QKeySequence::DeleteStartOfWord));
  const bool joinsAfter =
      !at.hasSelection() && at.atBlockEnd() && joinedTooLong(at.block().next()) &&
      (event->matches(QKeySequence::Delete) || event->matches(QKeySequence::DeleteEndOfWord));
  if (lengthens || joinsBefore || joinsAfter) {
    QTextCursor editor = at;
    editor.beginEditBlock();
    if (lengthens) {
      editor.insertText(typed);
    } else if (backspace) {
      editor.deletePreviousChar();
    } else if (joinsBefore) {
      editor.movePosition(QTextCursor::PreviousWord, QTextCursor::KeepAnchor);
      editor.removeSelectedText();
    } else if (event->matches(QKeySequence::Delete)) {
      editor.deleteChar();
    } else {
      editor.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
      editor.removeSelectedText();
    }
    QTextCursor splitter(document());
    splitLongBlocks(splitter, editor.position(), editor.position());
    editor.endEditBlock();
    changedFrom_ = changedTo_ = -1;
    commandAdded_ = false;
    setTextCursor(editor);
    ensureCursorVisible();
    event->accept();
    return true;
  }
  return false;
}

bool PlainTextMemo::canInsertFromMimeData(const QMimeData* source) const {
  return source != nullptr && source->hasText();
}

void PlainTextMemo::insertFromMimeData(const QMimeData* source) {
  if (!canInsertFromMimeData(source)) {
    return;
  }
  const QString text = source->text();
  if (text.isEmpty()) return;
  // The wrapping is chosen before the text is laid out. It stays so until
  // the whole text is replaced: an undo could bring the long run back.
  if (HasLongRun(text)) {
    setWordWrapMode(QTextOption::WrapAnywhere);
  }
  QTextCursor editor = textCursor();
  // A large paste, or one over a large selection, goes in without an undo
  // step and empties the history: the history keeps every line that a
  // paste inserts and removes, tens of megabytes for a million characters of
  // short lines, and never gives them back. Turning undo off also drops the
  // removed texts that the document still held.
  const bool undoable =
      text.size() + editor.selectionEnd() - editor.selectionStart() <= kLargestUndoablePaste;
  const bool undo = document()->isUndoRedoEnabled();
  if (!undoable) document()->setUndoRedoEnabled(false);
  if (editor.block().length() + LongestLine(text, kLongestBlock) <= kLongestBlock) {
    insertPlainText(text);
    if (!undoable) document()->setUndoRedoEnabled(undo);
    return;
  }
  // Long lines go in as pieces in one step (which lays nothing out), and
  // the lines the paste joins are cut too, in the same step of the history.
  editor.beginEditBlock();
  const int from = editor.selectionStart();
  editor.insertFragment(PiecedFragment(text));
  QTextCursor splitter(document());
  splitLongBlocks(splitter, from, editor.position());
  editor.endEditBlock();
  if (!undoable) document()->setUndoRedoEnabled(undo);
  changedFrom_ = changedTo_ = -1;
  commandAdded_ = false;
  setTextCursor(editor);
  ensureCursorVisible();
}

}  // namespace orifice::ui
