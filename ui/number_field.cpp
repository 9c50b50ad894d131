// SPDX-License-Identifier: MIT
#include "ui/number_field.hpp"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTextBoundaryFinder>
#include <QTextLine>
#include <algorithm>

#include "ui/number_field_access.hpp"

namespace orifice::ui {

namespace {

// Pixels between the frame's inside and the text, as Qt's line editor has them.
constexpr int kHorizontalMargin = 2;
constexpr int kVerticalMargin = 1;

// Characters looked at on the far side of a position when finding the
// character around it.
constexpr qsizetype kCharacterContext = 32;

// Characters laid out past the caret when the view scrolls to it; the rest
// of a piece lies before it.
constexpr qsizetype kPastCaret = 64;

QString MenuCaption(const char* caption, QKeySequence::StandardKey key) {
  // The line editor's own captions, so that Qt's translations apply.
  QString text = QCoreApplication::translate("QLineEdit", caption);
  if (key != QKeySequence::UnknownKey && QGuiApplication::styleHints()->showShortcutsInContextMenus()) {
    const QString keys = QKeySequence(key).toString(QKeySequence::NativeText);
    if (!keys.isEmpty()) text += u'\t' + keys;
  }
  return text;
}

}  // namespace

// --- Pieces of the text, laid out ---------------------------------------------

qreal NumberField::Piece::xOf(qsizetype position) const {
  const qsizetype length = layout->text().size() + layout->preeditAreaText().size();
  const qsizetype local = std::clamp<qsizetype>(position - start, 0, length);
  return layout->lineAt(0).cursorToX(static_cast<int>(local));
}

qsizetype NumberField::Piece::positionAt(qreal x) const {
  return start + layout->lineAt(0).xToCursor(x, QTextLine::CursorBetweenCharacters);
}

NumberField::Piece NumberField::layOut(qsizetype start, qsizetype end, bool withPreedit) const {
  start = codePointStart(std::clamp<qsizetype>(start, 0, text_.size()));
  end = std::max(start, codePointStart(std::clamp<qsizetype>(end, 0, text_.size())));
  Piece piece;
  piece.start = start;
  // Line breaks and other control characters show as spaces, as in Qt's
  // line editor: the piece stays one line, its positions the text's.
  QString shown = text_.mid(start, end - start);
  for (QChar& c : shown) {
    if ((c.unicode() < 0x20 && c != u'\t') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
      c = u' ';
    }
  }
  piece.layout = std::make_unique<QTextLayout>(shown, font());
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setTextDirection(direction_);
  piece.layout->setTextOption(option);
  if (withPreedit && !preedit_.isEmpty() && cursor_ >= start && cursor_ <= end) {
    const int at = static_cast<int>(cursor_ - start);
    piece.layout->setPreeditArea(at, preedit_);
    QList<QTextLayout::FormatRange> formats = preeditFormats_;
    for (QTextLayout::FormatRange& range : formats) range.start += at;
    piece.layout->setFormats(formats);
  }
  piece.layout->beginLayout();
  QTextLine line = piece.layout->createLine();
  piece.layout->endLayout();
  line.setPosition(QPointF(0, 0));
  return piece;
}

const NumberField::Piece& NumberField::shownPiece(bool withPreedit) const {
  const qsizetype preeditAt = withPreedit && !preedit_.isEmpty() ? cursor_ : -1;
  if (!cachedValid_ || cachedFirst_ != firstShown_ || cachedPreeditAt_ != preeditAt) {
    cachedShown_ = layOut(firstShown_, firstShown_ + kLaidOutUnits, withPreedit);
    cachedFirst_ = firstShown_;
    cachedPreeditAt_ = preeditAt;
    cachedValid_ = true;
  }
  return cachedShown_;
}

void NumberField::forgetLayout() {
  cachedValid_ = false;
  cachedShown_ = Piece();
}

// --- Construction and the text ------------------------------------------------

NumberField::NumberField(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  setAttribute(Qt::WA_KeyCompression);
  setAttribute(Qt::WA_MacShowFocusRect);
  setCursor(Qt::IBeamCursor);
  setAcceptDrops(true);
  setBackgroundRole(QPalette::Base);
  setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed, QSizePolicy::LineEdit));
  InstallNumberFieldAccess();
}

NumberField::~NumberField() = default;

void NumberField::setText(const QString& text) {
  const qsizetype oldCursor = cursor_;
  const bool hadSelection = hasSelectedText();
  const QString removed = text_;
  text_ = text;
  direction_ = text_.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
  forgetLayout();
  preedit_.clear();
  preeditCursor_ = 0;
  caretHidden_ = false;
  undo_.clear();
  redo_.clear();
  lastKind_ = EditKind::Other;
  cursor_ = anchor_ = text_.size();
  firstShown_ = 0;
  shift_ = 0;
  scrollToCursor();
  restartBlink();
  update();
  notifyTextChange(0, removed, text_);
  if (oldCursor != cursor_) emit cursorPositionChanged(static_cast<int>(oldCursor), cursorPosition());
  if (hadSelection) emit selectionChanged();
  emit textChanged(text_);
}

void NumberField::setCursorPosition(int position) {
  moveCursor(codePointStart(std::clamp<qsizetype>(position, 0, text_.size())), false);
}

QString NumberField::selectedText() const {
  return text_.mid(std::min(cursor_, anchor_), std::abs(cursor_ - anchor_));
}

int NumberField::selectionStart() const {
  return hasSelectedText() ? static_cast<int>(std::min(cursor_, anchor_)) : -1;
}

int NumberField::selectionEnd() const {
  return hasSelectedText() ? static_cast<int>(std::max(cursor_, anchor_)) : -1;
}

void NumberField::setSelection(int start, int length) {
  const qsizetype from = codePointStart(std::clamp<qsizetype>(start, 0, text_.size()));
  const qsizetype to = codePointStart(std::clamp<qsizetype>(qsizetype{start} + length, 0, text_.size()));
  setCursorAndAnchor(to, from);
}

void NumberField::selectAll() {
  setCursorAndAnchor(text_.size(), 0);
}

void NumberField::deselect() {
  setCursorAndAnchor(cursor_, cursor_);
}

void NumberField::insert(const QString& text) {
  if (text.isEmpty() && !hasSelectedText()) return;
  const qsizetype start = std::min(cursor_, anchor_);
  replace(start, std::abs(cursor_ - anchor_), text, EditKind::Typing);
}

// --- Steps through the text -----------------------------------------------------

qsizetype NumberField::codePointStart(qsizetype position) const {
  if (position > 0 && position < text_.size() && text_.at(position).isLowSurrogate() &&
      text_.at(position - 1).isHighSurrogate()) {
    return position - 1;
  }
  return position;
}

// A character is a grapheme cluster. A cluster longer than the stretch
// looked at (a run of thousands of combining marks) is stepped through a
// stretch at a time.
qsizetype NumberField::characterStep(qsizetype position, bool forward) const {
  // The stretch: far ahead in the step's direction, a little behind it.
  const qsizetype before = forward ? kCharacterContext : kLaidOutUnits;
  const qsizetype after = forward ? kLaidOutUnits : kCharacterContext;
  const qsizetype from = codePointStart(std::max<qsizetype>(0, position - before));
  qsizetype to = std::min(text_.size(), position + after);
  if (to < text_.size()) to = codePointStart(to);
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text_.constData() + from, to - from);
  finder.setPosition(position - from);
  const qsizetype found = forward ? finder.toNextBoundary() : finder.toPreviousBoundary();
  if (found < 0) return forward ? to : from;
  return from + found;
}

qsizetype NumberField::nextCharacter(qsizetype position) const {
  return position >= text_.size() ? text_.size() : characterStep(position, true);
}

qsizetype NumberField::previousCharacter(qsizetype position) const {
  return position <= 0 ? 0 : characterStep(position, false);
}

bool NumberField::atWordSeparator(qsizetype position) const {
  switch (text_.at(position).unicode()) {
    case u'.':
    case u',':
    case u'?':
    case u'!':
    case u'@':
    case u'#':
    case u'$':
    case u':':
    case u';':
    case u'-':
    case u'<':
    case u'>':
    case u'[':
    case u']':
    case u'(':
    case u')':
    case u'{':
    case u'}':
    case u'=':
    case u'/':
    case u'+':
    case u'%':
    case u'&':
    case u'^':
    case u'*':
    case u'\'':
    case u'"':
    case u'`':
    case u'~':
    case u'|':
    case u'\\':
      return true;
    default:
      return false;
  }
}

bool NumberField::isSpaceAt(qsizetype position) const {
  return text_.at(position).isSpace();
}

// Words as Qt's line editor steps over them: a run of separators (".",
// "-", ...) or of other characters, then the spaces after it.
qsizetype NumberField::nextWord(qsizetype position) const {
  const qsizetype size = text_.size();
  if (position >= size) return size;
  if (atWordSeparator(position)) {
    while (++position < size && atWordSeparator(position)) {
    }
  } else {
    while (position < size && !isSpaceAt(position) && !atWordSeparator(position)) ++position;
  }
  while (position < size && isSpaceAt(position)) ++position;
  return position;
}

qsizetype NumberField::previousWord(qsizetype position) const {
  if (position <= 0) return 0;
  while (position > 0 && isSpaceAt(position - 1)) --position;
  if (position > 0 && atWordSeparator(position - 1)) {
    while (--position > 0 && atWordSeparator(position - 1)) {
    }
  } else {
    while (position > 0 && !isSpaceAt(position - 1) && !atWordSeparator(position - 1)) --position;
  }
  return position;
}

// --- Edits ----------------------------------------------------------------------

void NumberField::replace(qsizetype position, qsizetype length, const QString& inserted, EditKind kind) {
  const QString removed = text_.mid(position, length);
  if (removed.isEmpty() && inserted.isEmpty()) return;
  const qsizetype oldCursor = cursor_;
  const bool hadSelection = hasSelectedText();

  if (kind == EditKind::History) {
    // An undo or redo: the caller keeps the history.
  } else if (removed.size() + inserted.size() > kLargestUndoableEdit) {
    undo_.clear();
    redo_.clear();
    kind = EditKind::Other;
  } else {
    redo_.clear();
    // Characters typed one after another are undone together, and so are
    // characters deleted one after another.
    bool merged = false;
    if (kind != EditKind::Other && kind == lastKind_ && !undo_.empty()) {
      Edit& last = undo_.back();
      if (kind == EditKind::Typing && removed.isEmpty() && last.position + last.inserted.size() == position) {
        last.inserted += inserted;
        merged = true;
      } else if (kind == EditKind::Deleting && inserted.isEmpty() && last.inserted.isEmpty()) {
        if (position + length == last.position) {
          last.position = position;
          last.removed.prepend(removed);
          merged = true;
        } else if (position == last.position) {
          last.removed += removed;
          merged = true;
        }
      }
    }
    if (!merged) undo_.push_back(Edit{position, removed, inserted, cursor_, anchor_});
  }
  lastKind_ = kind;

  text_.replace(position, length, inserted);
  direction_ = text_.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
  forgetLayout();
  cursor_ = anchor_ = position + inserted.size();
  scrollToCursor();
  restartBlink();
  update();
  notifyTextChange(position, removed, inserted);
  if (oldCursor != cursor_) emit cursorPositionChanged(static_cast<int>(oldCursor), cursorPosition());
  if (hadSelection) emit selectionChanged();
  emit textChanged(text_);
  emit textEdited(text_);
}

void NumberField::removeSelection(EditKind kind) {
  if (!hasSelectedText()) return;
  replace(std::min(cursor_, anchor_), std::abs(cursor_ - anchor_), QString(), kind);
}

void NumberField::backspace() {
  if (hasSelectedText()) {
    removeSelection(EditKind::Deleting);
  } else if (cursor_ > 0) {
    // One code point back, as Qt's line editor does, so that a character
    // built of a base and marks loses its last mark first.
    const qsizetype from = codePointStart(cursor_ - 1);
    replace(from, cursor_ - from, QString(), EditKind::Deleting);
  }
}

void NumberField::deleteForward() {
  if (hasSelectedText()) {
    removeSelection(EditKind::Deleting);
  } else if (cursor_ < text_.size()) {
    replace(cursor_, nextCharacter(cursor_) - cursor_, QString(), EditKind::Deleting);
  }
}

void NumberField::undo() {
  if (undo_.empty()) return;
  Edit edit = std::move(undo_.back());
  undo_.pop_back();
  replace(edit.position, edit.inserted.size(), edit.removed, EditKind::History);
  setCursorAndAnchor(edit.cursorBefore, edit.anchorBefore);
  redo_.push_back(std::move(edit));
}

void NumberField::redo() {
  if (redo_.empty()) return;
  Edit edit = std::move(redo_.back());
  redo_.pop_back();
  replace(edit.position, edit.removed.size(), edit.inserted, EditKind::History);
  undo_.push_back(std::move(edit));
}

void NumberField::cut() {
  if (!hasSelectedText()) return;
  copy();
  removeSelection(EditKind::Other);
}

void NumberField::copy() const {
  if (hasSelectedText()) QGuiApplication::clipboard()->setText(selectedText(), QClipboard::Clipboard);
}

void NumberField::copyToSelection() const {
  QClipboard* const clipboard = QGuiApplication::clipboard();
  if (hasSelectedText() && clipboard->supportsSelection()) {
    clipboard->setText(selectedText(), QClipboard::Selection);
  }
}

void NumberField::pasteFrom(QClipboard::Mode mode) {
  // Read once: each read asks the clipboard's owner again, and one that
  // never answers costs Qt's whole time-out each time.
  const QString pasted = QGuiApplication::clipboard()->text(mode);
  if (pasted.isEmpty() && !hasSelectedText()) return;
  replace(std::min(cursor_, anchor_), std::abs(cursor_ - anchor_), pasted, EditKind::Other);
}

// --- The caret and the selection --------------------------------------------------

void NumberField::setCursorAndAnchor(qsizetype cursor, qsizetype anchor) {
  cursor = std::clamp<qsizetype>(cursor, 0, text_.size());
  anchor = std::clamp<qsizetype>(anchor, 0, text_.size());
  lastKind_ = EditKind::Other;
  if (cursor == cursor_ && anchor == anchor_) return;
  const qsizetype oldCursor = cursor_;
  const bool selectionMoved =
      (cursor_ != anchor_ || cursor != anchor) && (std::min(cursor, anchor) != std::min(cursor_, anchor_) ||
                                                   std::max(cursor, anchor) != std::max(cursor_, anchor_));
  cursor_ = cursor;
  anchor_ = anchor;
  scrollToCursor();
  restartBlink();
  update();
  if (QAccessible::isActive()) {
    QAccessibleTextCursorEvent moved(this, static_cast<int>(cursor_));
    QAccessible::updateAccessibility(&moved);
    if (selectionMoved) {
      QAccessibleTextSelectionEvent selected(this, static_cast<int>(std::min(cursor_, anchor_)),
                                             static_cast<int>(std::max(cursor_, anchor_)));
      QAccessible::updateAccessibility(&selected);
    }
  }
  // Every new selection, by keys, mouse or focus, becomes X11's primary
  // selection, as in Qt's line editor.
  if (selectionMoved) copyToSelection();
  if (oldCursor != cursor_) emit cursorPositionChanged(static_cast<int>(oldCursor), cursorPosition());
  if (selectionMoved) emit selectionChanged();
}

void NumberField::moveCursor(qsizetype position, bool select) {
  setCursorAndAnchor(position, select ? anchor_ : position);
}

void NumberField::selectWordAt(qsizetype position) {
  // The word under the position, without the spaces after it.
  const qsizetype next = std::min(position + 1, text_.size());
  const qsizetype start = previousWord(next);
  qsizetype end = nextWord(start);
  while (end > position && end > start && isSpaceAt(end - 1)) --end;
  setCursorAndAnchor(end, start);
}

QRect NumberField::textRect() const {
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
  return contents.adjusted(kHorizontalMargin, 0, -kHorizontalMargin, 0);
}

int NumberField::textTop() const {
  const QRect contents = textRect();
  return contents.y() + (contents.height() - fontMetrics().height() + 1) / 2;
}

void NumberField::initStyleOption(QStyleOptionFrame* option) const {
  option->initFrom(this);
  option->rect = contentsRect();
  option->lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, option, this);
  option->midLineWidth = 0;
  option->state |= QStyle::State_Sunken;
  option->features = QStyleOptionFrame::None;
}

// The view shows the laid-out piece from firstShown_ on, shift_ pixels of it
// hidden left of the view. As Qt's line editor scrolls, the caret stays in
// view: a caret left of the view brings its character to the left edge, one
// right of it to the right edge, and a text that ends inside the view is
// drawn against its right edge while more of it lies to the left.
void NumberField::scrollToCursor() {
  const qsizetype size = text_.size();
  const qreal width = textRect().width();
  firstShown_ = codePointStart(std::clamp<qsizetype>(firstShown_, 0, size));

  // Scrolls so that `position` sits at the view's right edge. A piece laid
  // out from further back finds the first character to show; the shift is
  // then measured in the piece that is painted, which starts there: a tab
  // is as wide as the way to its tab stop from the piece's start, so the
  // two pieces can differ before `position`.
  auto alignRight = [&](qsizetype position) {
    const Piece piece = layOut(position - (kLaidOutUnits - kPastCaret), position + kPastCaret);
    const qreal target = piece.xOf(position) - width + 1;
    if (target <= 0) {
      firstShown_ = piece.start;
      shift_ = 0;
      return;
    }
    const qsizetype first =
        piece.start + piece.layout->lineAt(0).xToCursor(target, QTextLine::CursorOnCharacter);
    firstShown_ = std::clamp(first, piece.start, position);
    shift_ = std::max<qreal>(0, shownPiece(true).xOf(position) - width + 1);
  };

  if (size <= kLaidOutUnits) {
    const qreal used = (firstShown_ == 0 ? shownPiece(true).layout->lineAt(0).naturalTextWidth()
                                         : layOut(0, size, true).layout->lineAt(0).naturalTextWidth()) +
                       1;
    if (used <= width) {
      // A right-to-left text that fits is drawn against the right edge.
      firstShown_ = 0;
      shift_ = direction_ == Qt::RightToLeft ? used - width : 0;
      return;
    }
  }
  if (shift_ < 0) shift_ = 0;
  if (cursor_ < firstShown_ || (cursor_ == firstShown_ && shift_ > 0)) {
    firstShown_ = cursor_;
    shift_ = 0;
    return;
  }
  if (cursor_ - firstShown_ > kLaidOutUnits - kPastCaret) {
    alignRight(cursor_);
    return;
  }
  const Piece& shown = shownPiece(true);
  const qreal caretX = shown.xOf(cursor_ + preeditCursor_) - shift_;
  if (caretX >= width) {
    alignRight(cursor_);
    return;
  }
  const qsizetype shownEnd = shown.start + shown.layout->text().size();
  if (shownEnd >= size && (firstShown_ > 0 || shift_ > 0) &&
      shown.layout->lineAt(0).naturalTextWidth() + 1 - shift_ < width) {
    alignRight(size);
  }
}

int NumberField::cursorPositionAt(const QPoint& point) const {
  const QRect view = textRect();
  const qreal x = point.x() - view.x() + shift_;
  if (x < 0 && firstShown_ > 0) {
    // Left of the shown piece: the character as far left of it as the
    // point is, as though the text went on there (a drag selects that far).
    const Piece before = layOut(firstShown_ - kLaidOutUnits, firstShown_ + kPastCaret);
    const qsizetype at = before.positionAt(before.xOf(firstShown_) + x);
    return static_cast<int>(std::clamp<qsizetype>(at, 0, firstShown_));
  }
  const Piece& shown = shownPiece(false);
  return static_cast<int>(std::clamp<qsizetype>(shown.positionAt(x), 0, text_.size()));
}

QRect NumberField::cursorRect() const {
  const QRect view = textRect();
  const Piece& shown = shownPiece(true);
  const int width = style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this);
  const qreal x = shown.xOf(cursor_ + preeditCursor_) - shift_;
  return QRect(view.x() + static_cast<int>(x) - 1, textTop(), width + 2, fontMetrics().height());
}

QRect NumberField::characterRect(int position) const {
  const Piece& shown = shownPiece(false);
  const qsizetype end = shown.start + shown.layout->text().size();
  if (position < shown.start || position >= end) return QRect();
  const QRect view = textRect();
  const qreal left = shown.xOf(position) - shift_;
  const qreal right = shown.xOf(nextCharacter(position)) - shift_;
  return QRect(view.x() + static_cast<int>(left), textTop(), std::max(1, static_cast<int>(right - left)),
               fontMetrics().height());
}

// --- Painting ---------------------------------------------------------------------

bool NumberField::caretShown() const {
  if (!hasFocus() || !caretLit_ || caretHidden_) return false;
  if (!hasSelectedText()) return true;
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  return style()->styleHint(QStyle::SH_BlinkCursorWhenTextSelected, &panel, this) != 0;
}

void NumberField::restartBlink() {
  caretLit_ = true;
  const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
  if (hasFocus() && flashTime > 0) {
    blink_.start(flashTime / 2, this);
  } else {
    blink_.stop();
  }
}

void NumberField::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);

  const QRect view = textRect();
  QRect clip = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
  painter.setClipRect(clip);
  const Piece& shown = shownPiece(true);
  const QPointF origin(view.x() - shift_, textTop());

  QList<QTextLayout::FormatRange> selections;
  if (hasSelectedText()) {
    const qsizetype length = shown.layout->text().size();
    const qsizetype from = std::clamp<qsizetype>(std::min(cursor_, anchor_) - shown.start, 0, length);
    const qsizetype to = std::clamp<qsizetype>(std::max(cursor_, anchor_) - shown.start, 0, length);
    if (to > from) {
      QTextLayout::FormatRange selection;
      selection.start = static_cast<int>(from);
      selection.length = static_cast<int>(to - from);
      selection.format.setBackground(palette().brush(QPalette::Highlight));
      selection.format.setForeground(palette().brush(QPalette::HighlightedText));
      selections.append(selection);
    }
  }
  painter.setPen(palette().color(QPalette::Text));
  shown.layout->draw(&painter, origin, selections, QRectF(clip));

  const int caretWidth = style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this);
  const qsizetype shownEnd = shown.start + shown.layout->text().size();
  if (caretShown() && cursor_ >= shown.start && cursor_ <= shownEnd) {
    shown.layout->drawCursor(&painter, origin, static_cast<int>(cursor_ - shown.start) + preeditCursor_,
                             caretWidth);
  }
  if (dropPosition_ >= shown.start && dropPosition_ <= shownEnd) {
    shown.layout->drawCursor(&painter, origin, static_cast<int>(dropPosition_ - shown.start), caretWidth);
  }
}

void NumberField::resizeEvent(QResizeEvent*) {
  scrollToCursor();
}

QSize NumberField::sizeHint() const {
  ensurePolished();
  const QFontMetrics metrics(font());
  const int height = std::max(metrics.height(), 14) + 2 * kVerticalMargin;
  const int width = metrics.horizontalAdvance(u'x') * 17 + 2 * kHorizontalMargin;
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  return style()->sizeFromContents(QStyle::CT_LineEdit, &panel, QSize(width, height), this);
}

QSize NumberField::minimumSizeHint() const {
  ensurePolished();
  const QFontMetrics metrics(font());
  const int height = metrics.height() + std::max(2 * kVerticalMargin, metrics.leading());
  const int width = metrics.maxWidth() + 2 * kHorizontalMargin;
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  return style()->sizeFromContents(QStyle::CT_LineEdit, &panel, QSize(width, height), this);
}

// --- Events -------------------------------------------------------------------------

bool NumberField::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    // The keys that the field acts on are the field's, not a shortcut's.
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    const bool plain = mods == Qt::NoModifier || mods == Qt::ShiftModifier;
    const bool typing =
        plain && (key->key() < Qt::Key_Escape || key->key() == Qt::Key_Backspace ||
                  key->key() == Qt::Key_Delete || key->key() == Qt::Key_Home || key->key() == Qt::Key_End ||
                  key->key() == Qt::Key_Left || key->key() == Qt::Key_Right);
    if (keyAction(*key) != nullptr || typing) event->accept();
  }
  return QWidget::event(event);
}

// What the field does for a standard key: moves, selections, edits and the
// clipboard; nothing for any other key.
NumberField::KeyAction NumberField::keyAction(const QKeyEvent& event) {
  struct Binding {
    QKeySequence::StandardKey key;
    KeyAction act;
  };
  static constexpr Binding kBindings[] = {
      {QKeySequence::Undo, [](NumberField& f) { f.undo(); }},
      {QKeySequence::Redo, [](NumberField& f) { f.redo(); }},
      {QKeySequence::SelectAll, [](NumberField& f) { f.selectAll(); }},
      {QKeySequence::Copy, [](NumberField& f) { f.copy(); }},
      {QKeySequence::Paste, [](NumberField& f) { f.paste(); }},
      {QKeySequence::Cut, [](NumberField& f) { f.cut(); }},
      {QKeySequence::DeleteStartOfWord,
       [](NumberField& f) {
         if (!f.hasSelectedText()) f.moveCursor(f.previousWord(f.cursor_), true);
         f.removeSelection(EditKind::Other);
       }},
      {QKeySequence::DeleteEndOfWord,
       [](NumberField& f) {
         if (!f.hasSelectedText()) f.moveCursor(f.nextWord(f.cursor_), true);
         f.removeSelection(EditKind::Other);
       }},
      {QKeySequence::Delete, [](NumberField& f) { f.deleteForward(); }},
      {QKeySequence::MoveToStartOfLine, [](NumberField& f) { f.moveCursor(0, false); }},
      {QKeySequence::MoveToStartOfBlock, [](NumberField& f) { f.moveCursor(0, false); }},
      {QKeySequence::MoveToEndOfLine, [](NumberField& f) { f.moveCursor(f.text_.size(), false); }},
      {QKeySequence::MoveToEndOfBlock, [](NumberField& f) { f.moveCursor(f.text_.size(), false); }},
      {QKeySequence::SelectStartOfLine, [](NumberField& f) { f.moveCursor(0, true); }},
      {QKeySequence::SelectStartOfBlock, [](NumberField& f) { f.moveCursor(0, true); }},
      {QKeySequence::SelectEndOfLine, [](NumberField& f) { f.moveCursor(f.text_.size(), true); }},
      {QKeySequence::SelectEndOfBlock, [](NumberField& f) { f.moveCursor(f.text_.size(), true); }},
      {QKeySequence::MoveToNextChar,
       [](NumberField& f) {
         // With a selection, Right goes to its end and Left to its start.
         f.moveCursor(f.hasSelectedText() ? std::max(f.cursor_, f.anchor_) : f.nextCharacter(f.cursor_),
                      false);
       }},
      {QKeySequence::MoveToPreviousChar,
       [](NumberField& f) {
         f.moveCursor(f.hasSelectedText() ? std::min(f.cursor_, f.anchor_) : f.previousCharacter(f.cursor_),
                      false);
       }},
      {QKeySequence::SelectNextChar, [](NumberField& f) { f.moveCursor(f.nextCharacter(f.cursor_), true); }},
      {QKeySequence::SelectPreviousChar,
       [](NumberField& f) { f.moveCursor(f.previousCharacter(f.cursor_), true); }},
      {QKeySequence::MoveToNextWord, [](NumberField& f) { f.moveCursor(f.nextWord(f.cursor_), false); }},
      {QKeySequence::MoveToPreviousWord,
       [](NumberField& f) { f.moveCursor(f.previousWord(f.cursor_), false); }},
      {QKeySequence::SelectNextWord, [](NumberField& f) { f.moveCursor(f.nextWord(f.cursor_), true); }},
      {QKeySequence::SelectPreviousWord,
       [](NumberField& f) { f.moveCursor(f.previousWord(f.cursor_), true); }},
  };
  for (const Binding& binding : kBindings) {
    if (event.matches(binding.key)) return binding.act;
  }
  return nullptr;
}

void NumberField::keyPressEvent(QKeyEvent* event) {
  if (const KeyAction act = keyAction(*event)) {
    act(*this);
    event->accept();
    return;
  }
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  // Backspace with any modifier but Ctrl (Alt+Backspace on X11, for one)
  // deletes a character, as in Qt's line editor.
  if (event->key() == Qt::Key_Backspace && !(mods & Qt::ControlModifier)) {
    backspace();
    event->accept();
    return;
  }
  // Printable text is typed; a control character (Ctrl with a letter gives
  // one) is not.
  const QString typed = event->text();
  const bool printable = !typed.isEmpty() && std::none_of(typed.begin(), typed.end(), [](QChar c) {
    return c.category() == QChar::Other_Control;
  });
  if (printable && !(mods & Qt::ControlModifier)) {
    insert(typed);
    event->accept();
    return;
  }
  event->ignore();
}

void NumberField::inputMethodEvent(QInputMethodEvent* event) {
  // As in Qt's line editor: any input (a commit, a new preedit, a
  // replacement) first replaces the selection; the commit then replaces the
  // stretch that the event names around the caret, and the caret ends
  // after it.
  const QString& commit = event->commitString();
  const bool input =
      !commit.isEmpty() || event->preeditString() != preedit_ || event->replacementLength() > 0;
  if (input) removeSelection(EditKind::Other);
  if (!commit.isEmpty() || event->replacementLength() > 0) {
    const qsizetype from = std::clamp<qsizetype>(cursor_ + event->replacementStart(), 0, text_.size());
    const qsizetype to = std::clamp<qsizetype>(from + event->replacementLength(), from, text_.size());
    replace(from, to - from, commit, EditKind::Typing);
  }
  for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
    if (attribute.type == QInputMethodEvent::Selection) {
      setSelection(attribute.start, attribute.length);
    }
  }
  // The preedit shows at the caret, with its own caret at its end unless
  // the event puts it elsewhere or hides it (a Cursor attribute of length 0).
  preedit_ = event->preeditString();
  preeditCursor_ = static_cast<int>(preedit_.size());
  caretHidden_ = false;
  preeditFormats_.clear();
  for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
    if (attribute.type == QInputMethodEvent::Cursor) {
      preeditCursor_ = std::clamp(attribute.start, 0, static_cast<int>(preedit_.size()));
      caretHidden_ = attribute.length == 0;
    } else if (attribute.type == QInputMethodEvent::TextFormat) {
      const QTextCharFormat format = qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
      if (format.isValid()) preeditFormats_.append({attribute.start, attribute.length, format});
    }
  }
  forgetLayout();
  scrollToCursor();
  restartBlink();
  update();
  event->accept();
}

QVariant NumberField::inputMethodQuery(Qt::InputMethodQuery query) const {
  // An input method sees the text around the caret, not a text of megabytes.
  const qsizetype from = codePointStart(std::max<qsizetype>(0, cursor_ - kLaidOutUnits));
  const qsizetype to = codePointStart(std::min(text_.size(), cursor_ + kLaidOutUnits));
  switch (query) {
    case Qt::ImEnabled:
      return isEnabled();
    case Qt::ImCursorRectangle:
      return cursorRect();
    case Qt::ImAnchorRectangle: {
      // The anchor's left edge, where its character shows.
      const QRect anchor = characterRect(static_cast<int>(anchor_));
      return anchor.isNull() ? cursorRect() : QRect(anchor.left(), anchor.top(), 1, anchor.height());
    }
    case Qt::ImFont:
      return font();
    case Qt::ImCursorPosition:
      return static_cast<int>(cursor_ - from);
    case Qt::ImAnchorPosition:
      return static_cast<int>(std::clamp(anchor_, from, to) - from);
    case Qt::ImSurroundingText:
      return text_.mid(from, to - from);
    case Qt::ImTextBeforeCursor:
      return text_.mid(from, cursor_ - from);
    case Qt::ImTextAfterCursor:
      return text_.mid(cursor_, to - cursor_);
    case Qt::ImCurrentSelection: {
      const qsizetype start = std::clamp(std::min(cursor_, anchor_), from, to);
      const qsizetype end = std::clamp(std::max(cursor_, anchor_), from, to);
      return text_.mid(start, end - start);
    }
    case Qt::ImMaximumTextLength:
      return QVariant();
    case Qt::ImReadOnly:
      return false;
    default:
      return QWidget::inputMethodQuery(query);
  }
}

void NumberField::mousePressEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  const qsizetype position = cursorPositionAt(point);
  if (event->button() == Qt::RightButton) return;  // the context menu follows
  if (event->button() == Qt::MiddleButton) {
    moveCursor(position, false);  // where the release pastes
    return;
  }
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
  // The events' own times, not a timer's: the press that follows a double
  // click is judged by when it happened.
  if (tripleClickArmed_ &&
      event->timestamp() - doubleClickTime_ < quint64(QApplication::doubleClickInterval()) &&
      (point - doubleClickPoint_).manhattanLength() < QApplication::startDragDistance()) {
    tripleClickArmed_ = false;
    selectAll();
    return;
  }
  tripleClickArmed_ = false;
  pressPoint_ = point;
  const qsizetype start = std::min(cursor_, anchor_);
  const qsizetype end = std::max(cursor_, anchor_);
  if (dragEnabled_ && !shift && hasSelectedText() && position >= start && position < end) {
    dragPending_ = true;  // a move far enough drags the selection
    return;
  }
  selecting_ = true;
  moveCursor(position, shift);
}

void NumberField::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  const QPoint point = event->position().toPoint();
  if (dragPending_) {
    if ((point - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
      dragPending_ = false;
      startDrag();
    }
    return;
  }
  if (selecting_) moveCursor(cursorPositionAt(point), true);
}

void NumberField::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    if (dragPending_) {
      // A click inside the selection that never became a drag.
      dragPending_ = false;
      moveCursor(cursorPositionAt(point), false);
    }
    selecting_ = false;
    copyToSelection();
    return;
  }
  // The middle button pastes X11's selection at the caret.
  if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() &&
      rect().contains(point)) {
    deselect();
    pasteFrom(QClipboard::Selection);
    event->accept();
    return;
  }
  event->ignore();
}

void NumberField::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  selectWordAt(cursorPositionAt(event->position().toPoint()));
  tripleClickArmed_ = true;
  doubleClickTime_ = event->timestamp();
  doubleClickPoint_ = event->position().toPoint();
  copyToSelection();
}

void NumberField::timerEvent(QTimerEvent* event) {
  if (event->timerId() == blink_.timerId()) {
    caretLit_ = !caretLit_;
    update();
  } else {
    QWidget::timerEvent(event);
  }
}

QMenu* NumberField::createStandardContextMenu() {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("qt_edit_menu"));
  auto add = [&](const char* caption, QKeySequence::StandardKey key, const char* name, bool enabled,
                 auto act) {
    QAction* action = menu->addAction(MenuCaption(caption, key));
    action->setObjectName(QString::fromLatin1(name));
    const QIcon icon = QIcon::fromTheme(QString::fromLatin1(name));
    if (!icon.isNull()) action->setIcon(icon);
    action->setEnabled(enabled);
    connect(action, &QAction::triggered, this, act);
  };
  const QMimeData* const clipboard = QGuiApplication::clipboard()->mimeData();
  add(QT_TRANSLATE_NOOP("QLineEdit", "&Undo"), QKeySequence::Undo, "edit-undo", isUndoAvailable(),
      [this] { undo(); });
  add(QT_TRANSLATE_NOOP("QLineEdit", "&Redo"), QKeySequence::Redo, "edit-redo", isRedoAvailable(),
      [this] { redo(); });
  menu->addSeparator();
  add(QT_TRANSLATE_NOOP("QLineEdit", "Cu&t"), QKeySequence::Cut, "edit-cut", hasSelectedText(),
      [this] { cut(); });
  add(QT_TRANSLATE_NOOP("QLineEdit", "&Copy"), QKeySequence::Copy, "edit-copy", hasSelectedText(),
      [this] { copy(); });
  add(QT_TRANSLATE_NOOP("QLineEdit", "&Paste"), QKeySequence::Paste, "edit-paste",
      clipboard != nullptr && clipboard->hasText(), [this] { paste(); });
  add(QT_TRANSLATE_NOOP("QLineEdit", "Delete"), QKeySequence::UnknownKey, "edit-delete", hasSelectedText(),
      [this] { removeSelection(EditKind::Other); });
  menu->addSeparator();
  add(QT_TRANSLATE_NOOP("QLineEdit", "Select All"), QKeySequence::SelectAll, "edit-select-all",
      !text_.isEmpty() && std::abs(cursor_ - anchor_) != text_.size(), [this] { selectAll(); });
  return menu;
}

void NumberField::contextMenuEvent(QContextMenuEvent* event) {
  QPointer<QMenu> menu = createStandardContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

// --- Drag and drop --------------------------------------------------------------------

void NumberField::startDrag() {
  auto* drag = new QDrag(this);
  auto* dragged = new QMimeData;
  dragged->setText(selectedText());
  drag->setMimeData(dragged);
  // The drag runs its own event loop, in which the window may close.
  const QPointer<NumberField> self(this);
  const QPointer<QDrag> running(drag);
  const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction);
  if (self == nullptr) return;
  if (action == Qt::MoveAction && running != nullptr && running->target() != this) {
    removeSelection(EditKind::Other);
  }
}

void NumberField::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasText()) event->acceptProposedAction();
}

void NumberField::dragMoveEvent(QDragMoveEvent* event) {
  if (!event->mimeData()->hasText()) {
    event->ignore();
    return;
  }
  dropPosition_ = cursorPositionAt(event->position().toPoint());
  update();
  event->acceptProposedAction();
}

void NumberField::dragLeaveEvent(QDragLeaveEvent*) {
  dropPosition_ = -1;
  update();
}

void NumberField::dropEvent(QDropEvent* event) {
  dropPosition_ = -1;
  update();
  const QString dropped = event->mimeData()->text();
  if (dropped.isEmpty()) {
    event->ignore();
    return;
  }
  qsizetype at = cursorPositionAt(event->position().toPoint());
  if (event->source() == this) {
    // Moving or copying the field's own selection within it: as one edit,
    // the dropped text selected after it.
    const qsizetype start = std::min(cursor_, anchor_);
    const qsizetype end = std::max(cursor_, anchor_);
    if (at >= start && at <= end) {
      event->ignore();
      return;
    }
    const bool move =
        (event->possibleActions() & Qt::MoveAction) != 0 && !(event->modifiers() & Qt::ControlModifier);
    QString edited = text_;
    if (move) {
      edited.remove(start, end - start);
      if (at > end) at -= end - start;
    }
    edited.insert(at, dropped);
    // The stretch that changed, in the old text and in the new.
    const qsizetype from = std::min(start, at);
    const qsizetype oldTo = std::max(end, at + (move ? end - start : 0));
    const qsizetype newTo = oldTo + (move ? 0 : dropped.size());
    replace(from, oldTo - from, edited.mid(from, newTo - from), EditKind::Other);
    setSelection(static_cast<int>(at), static_cast<int>(dropped.size()));
    event->setDropAction(move ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
    return;
  }
  // A drop from elsewhere goes in at the drop point.
  setCursorAndAnchor(at, at);
  replace(at, 0, dropped, EditKind::Other);
  event->acceptProposedAction();
}

// --- Focus and state ------------------------------------------------------------------

void NumberField::focusInEvent(QFocusEvent* event) {
  restartBlink();
  update();
  QWidget::focusInEvent(event);
}

void NumberField::focusOutEvent(QFocusEvent* event) {
  // Losing the focus to another control ends the selection; losing it to
  // another window or a popup keeps it.
  const Qt::FocusReason reason = event->reason();
  if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) deselect();
  if (!preedit_.isEmpty()) QGuiApplication::inputMethod()->commit();
  blink_.stop();
  update();
  QWidget::focusOutEvent(event);
}

void NumberField::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    forgetLayout();
    scrollToCursor();
  }
  QWidget::changeEvent(event);
}

void NumberField::notifyTextChange(qsizetype position, const QString& removed, const QString& inserted) {
  if (!QAccessible::isActive()) return;
  QAccessibleTextUpdateEvent changed(this, static_cast<int>(position), removed, inserted);
  QAccessible::updateAccessibility(&changed);
}

}  // namespace orifice::ui
