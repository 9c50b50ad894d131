// SPDX-License-Identifier: MIT
#include "ui/editors/number_field.hpp"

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
#include <QMetaMethod>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTextLine>
#include <algorithm>

#include "ui/editors/grapheme_boundaries.hpp"
#include "ui/editors/number_field_access.hpp"

namespace orifice::ui {

namespace {

// Pixels between the frame's inside and the text, as Qt's line editor has them.
constexpr int kHorizontalMargin = 2;
// Counts in the two size hints alone; textTop() centres the line in the frame without it.
constexpr int kVerticalMargin = 1;

// Characters laid out past the caret when the view scrolls to it; the rest
// of a piece lies before it.
constexpr qsizetype kPastCaret = 64;

QString MenuCaption(const char* caption, QKeySequence::StandardKey key) {
  // The line editor's own captions, so that Qt's translations apply.
  QString text = QCoreApplication::translate("QLineEdit", caption);
  // UnknownKey marks an entry without a shortcut, such as Delete in the context menu. QMenu sets
  // whatever follows the tab in its own shortcut column.
  if (key != QKeySequence::UnknownKey && QGuiApplication::styleHints()->showShortcutsInContextMenus()) {
    const QString keys = QKeySequence(key).toString(QKeySequence::NativeText);
    if (!keys.isEmpty()) text += u'\t' + keys;
  }
  return text;
}

std::u16string ToModel(const QString& text) {
  return text.toStdU16String();
}

// Looks into the QString's own storage without copying, so the string must stay alive and
// unchanged for as long as the view is used.
std::u16string_view ModelView(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.constData()), static_cast<std::size_t>(text.size())};
}

QString FromModel(std::u16string_view text) {
  return QStringView(text.data(), static_cast<qsizetype>(text.size())).toString();
}

}  // namespace

// --- Pieces of the text, laid out ---------------------------------------------

qreal NumberField::Piece::xOf(qsizetype position) const {
  // The preedit counts towards the length because positions in the layout run through it. A
  // position outside the piece is measured at the nearer end: in a piece from 100 with 10
  // characters and a preedit of 2, position 115 gives local 15, clamped to 12.
  const qsizetype length = layout->text().size() + layout->preeditAreaText().size();
  const qsizetype local = std::clamp<qsizetype>(position - start, 0, length);
  return layout->lineAt(0).cursorToX(static_cast<int>(local));
}

qsizetype NumberField::Piece::positionAt(qreal x) const {
  // Rounds to the nearest gap between characters. The result is a text position only for a piece
  // laid out without a preedit, since the layout counts preedit characters too.
  return start + layout->lineAt(0).xToCursor(x, QTextLine::CursorBetweenCharacters);
}

NumberField::Piece NumberField::layOut(qsizetype start, qsizetype end, bool withPreedit) const {
  // Callers may ask for a stretch that begins before 0 or ends past the text, as scrollToCursor()
  // does; both ends are clamped here, and the end is kept from falling before the start.
  start = model_.codePointStart(std::clamp<qsizetype>(start, 0, model_.size()));
  end = std::max<qsizetype>(start, model_.codePointStart(std::clamp<qsizetype>(end, 0, model_.size())));
  Piece piece;
  piece.start = start;
  // Line breaks and other control characters show as spaces, as in Qt's
  // line editor: the piece stays one line, its positions the text's.
  QString shown = FromModel(std::u16string_view(model_.text()).substr(start, end - start));
  for (QChar& c : shown) {
    // The tab is spared because the layout gives it its own width up to the next tab stop.
    if ((c.unicode() < 0x20 && c != u'\t') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
      c = u' ';
    }
  }
  piece.layout = std::make_unique<QTextLayout>(shown, font());
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  // The direction is that of the whole text, worked out in changed(). Judged by the piece alone,
  // it could flip while the view scrolls through mixed text.
  option.setTextDirection(direction_);
  piece.layout->setTextOption(option);
  const qsizetype cursor = model_.cursor();
  // Both ends of the piece count, so a composition at the very end of the text, or in an empty
  // field, is shown.
  if (withPreedit && !model_.preedit().empty() && cursor >= start && cursor <= end) {
    const int at = static_cast<int>(cursor - start);
    piece.layout->setPreeditArea(at, FromModel(model_.preedit()));
    QList<QTextLayout::FormatRange> formats = preeditFormats_;
    // The input method counts its formats from the start of the preedit. With the caret 5
    // characters into the piece, a format starting at 2 moves to 7.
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
  // The cache key: the first position shown and where the preedit sits, -1 standing for none.
  // Asking with and without the preedit in turn during a composition lays the piece out again each
  // time. The returned reference refers to the cache itself, so it must not be used after a call
  // that may lay out anew or after forgetLayout().
  const qsizetype preeditAt = withPreedit && !model_.preedit().empty() ? model_.cursor() : -1;
  if (!cachedValid_ || cachedFirst_ != firstShown_ || cachedPreeditAt_ != preeditAt) {
    cachedShown_ = layOut(firstShown_, firstShown_ + kLaidOutUnits, withPreedit);
    cachedFirst_ = firstShown_;
    cachedPreeditAt_ = preeditAt;
    cachedValid_ = true;
  }
  return cachedShown_;
}

void NumberField::forgetLayout() {
  // Text, direction, font and the preedit's own characters are not part of the cache key, so code
  // that changes one of them has to call this before measuring: changed() does for the text,
  // inputMethodEvent() for the preedit and changeEvent() for the font and style.
  cachedValid_ = false;
  cachedShown_ = Piece();
}

// --- Construction and the text ------------------------------------------------

NumberField::NumberField(QWidget* parent) : QWidget(parent), model_(QtGraphemeBoundaries::instance()) {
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

QString NumberField::text() const {
  // The copy is made on first demand and kept until changed() sees an edit, so repeated calls
  // share one QString.
  if (!textCopyValid_) {
    textCopy_ = FromModel(model_.text());
    textCopyValid_ = true;
  }
  return textCopy_;
}

void NumberField::setText(const QString& text) {
  const Before old = before();
  model_.setText(ToModel(text));
  preeditFormats_.clear();
  firstShown_ = 0;
  shift_ = 0;
  // Passing false keeps textEdited from being emitted for a text set by the program; textChanged
  // is still emitted.
  changed(old, false);
}

void NumberField::setCursorPosition(int position) {
  const Before old = before();
  model_.setCursorPosition(position);
  changed(old);
}

QString NumberField::selectedText() const {
  // The whole text shares the copy that text() keeps (a field selected on
  // focus and published as X11's selection holds its text once, not twice).
  if (model_.selectionStart() == 0 && model_.selectionEnd() == model_.size()) return text();
  const qsizetype start = model_.selectionStart();
  return FromModel(std::u16string_view(model_.text()).substr(start, model_.selectionEnd() - start));
}

int NumberField::selectionStart() const {
  return hasSelectedText() ? static_cast<int>(model_.selectionStart()) : -1;
}

int NumberField::selectionEnd() const {
  return hasSelectedText() ? static_cast<int>(model_.selectionEnd()) : -1;
}

void NumberField::setSelection(int start, int length) {
  const Before old = before();
  model_.setSelection(start, length);
  changed(old);
}

void NumberField::selectAll() {
  // The cursor goes to the end and the anchor to the start, so a later Shift+Left shortens the
  // selection from its right end.
  setCursorAndAnchor(model_.size(), 0);
}

void NumberField::deselect() {
  setCursorAndAnchor(model_.cursor(), model_.cursor());
}

void NumberField::insert(const QString& text) {
  replaceSelection(text, edit::EditKind::Typing);
}

// --- Edits ----------------------------------------------------------------------

void NumberField::replaceSelection(const QString& text, edit::EditKind kind) {
  const Before old = before();
  // The view is used within this call, while the caller's string is alive.
  model_.replaceSelection(ModelView(text), kind);
  changed(old);
}

void NumberField::removeSelection(edit::EditKind kind) {
  const Before old = before();
  model_.removeSelection(kind);
  changed(old);
}

bool NumberField::rightToLeft() const {
  return direction_ == Qt::RightToLeft;
}

qsizetype NumberField::characterOnScreen(bool right) const {
  const qsizetype cursor = model_.cursor();
  return right != rightToLeft() ? model_.nextCharacter(cursor) : model_.previousCharacter(cursor);
}

qsizetype NumberField::wordOnScreen(bool right) const {
  const qsizetype cursor = model_.cursor();
  return right != rightToLeft() ? model_.nextWord(cursor) : model_.previousWord(cursor);
}

void NumberField::removeSelectionOrTo(qsizetype position) {
  // One change, from no selection to none: the word is never selected on
  // the way, so it never becomes the primary selection.
  const Before old = before();
  if (!model_.hasSelection()) model_.select(position, model_.cursor());
  model_.removeSelection(edit::EditKind::Other);
  changed(old);
}

void NumberField::undo() {
  const Before old = before();
  model_.undo();
  changed(old);
}

void NumberField::redo() {
  const Before old = before();
  model_.redo();
  changed(old);
}

void NumberField::cut() {
  // Without a selection the clipboard keeps what it holds. The copy has to come before the
  // removal, which takes away the text it reads.
  if (!hasSelectedText()) return;
  copy();
  removeSelection(edit::EditKind::Other);
}

void NumberField::copy() const {
  if (hasSelectedText()) QGuiApplication::clipboard()->setText(selectedText(), QClipboard::Clipboard);
}

void NumberField::copyToSelection() const {
  QClipboard* const clipboard = QGuiApplication::clipboard();
  // Does nothing on platforms whose clipboard has no separate selection mode, and nothing when no
  // text is selected, so an earlier published selection stays.
  if (hasSelectedText() && clipboard->supportsSelection()) {
    clipboard->setText(selectedText(), QClipboard::Selection);
  }
}

void NumberField::pasteFrom(QClipboard::Mode mode) {
  // Read once: each read asks the clipboard's owner again, and one that
  // never answers costs Qt's whole time-out each time.
  const QString pasted = QGuiApplication::clipboard()->text(mode);
  replaceSelection(pasted, edit::EditKind::Other);
}

// --- The caret and the selection --------------------------------------------------

void NumberField::setCursorAndAnchor(qsizetype cursor, qsizetype anchor) {
  const Before old = before();
  model_.select(cursor, anchor);
  changed(old);
}

void NumberField::moveCursor(qsizetype position, bool select) {
  // With anchor 3 and cursor 5, moving to 8 with select gives the selection 3 to 8; without it
  // both land on 8 and nothing is selected.
  setCursorAndAnchor(position, select ? model_.anchor() : position);
}

NumberField::Before NumberField::before() {
  // First half of the bracket around a model change: take this, change the model, then call
  // changed() with the result. The model is told beforehand whether assistive tools are listening,
  // since notifyTextChange() needs the removed text, which is gone afterwards. It is asked anew
  // for every change because accessibility can be switched on while the program runs.
  model_.keepChangeTexts(QAccessible::isActive());
  return {model_.cursor(), model_.anchor()};
}

void NumberField::changed(const Before& old, bool byUser) {
  // Second half of the bracket: compares the model with the state before() saved, then updates the
  // view, tells assistive tools and emits the signals. The comparisons are settled before the
  // first signal, because a connected slot may change the field again.
  const std::vector<edit::TextChange> changes = model_.takeChanges();
  const qsizetype cursor = model_.cursor();
  const qsizetype anchor = model_.anchor();
  const bool textEditedNow = !changes.empty();
  // A call that altered neither text, cursor nor anchor ends here, with no repaint and no signal.
  // inputMethodEvent() therefore refreshes the view itself.
  if (!textEditedNow && cursor == old.cursor && anchor == old.anchor) return;
  const bool hadSelection = old.cursor != old.anchor;
  // Compares the ranges, not which end the cursor is on. A bare caret going from 5 to 6 is no
  // selection change, and neither is swapping the ends of 3 to 8; collapsing 3 to 8 into a caret
  // at 8 is one.
  const bool selectionMoved =
      (hadSelection || cursor != anchor) && (std::min(cursor, anchor) != std::min(old.cursor, old.anchor) ||
                                             std::max(cursor, anchor) != std::max(old.cursor, old.anchor));
  if (textEditedNow) {
    // The copied text, the direction and the layout all derive from the text and must be renewed
    // before scrollToCursor() measures. A text with no strongly directed letter, such as plain
    // digits, counts as left to right.
    textCopy_ = QString();
    textCopyValid_ = false;
    direction_ = QStringView(model_.text()).isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    forgetLayout();
  }
  scrollToCursor();
  restartBlink();
  update();
  // Text changes are announced before the caret and selection, whose offsets refer to the new
  // text.
  for (const edit::TextChange& change : changes) notifyTextChange(change);
  if (QAccessible::isActive()) {
    QAccessibleTextCursorEvent moved(this, static_cast<int>(cursor));
    QAccessible::updateAccessibility(&moved);
    if (selectionMoved) {
      QAccessibleTextSelectionEvent selected(this, static_cast<int>(std::min(cursor, anchor)),
                                             static_cast<int>(std::max(cursor, anchor)));
      QAccessible::updateAccessibility(&selected);
    }
  }
  // Every new selection, by keys, mouse or focus, becomes X11's primary
  // selection, as in Qt's line editor.
  if (selectionMoved) copyToSelection();
  if (old.cursor != cursor) emit cursorPositionChanged(static_cast<int>(old.cursor), cursorPosition());
  if (selectionMoved) emit selectionChanged();
  // The text is copied out of the model only for a signal that someone
  // receives.
  if (textEditedNow && isSignalConnected(QMetaMethod::fromSignal(&NumberField::textChanged))) {
    emit textChanged(text());
  }
  if (textEditedNow && byUser && isSignalConnected(QMetaMethod::fromSignal(&NumberField::textEdited))) {
    emit textEdited(text());
  }
}

QRect NumberField::textRect() const {
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
  return contents.adjusted(kHorizontalMargin, 0, -kHorizontalMargin, 0);
}

int NumberField::textTop() const {
  const QRect contents = textRect();
  // The added 1 puts an odd spare pixel above the text: a height of 20 and a font of 15 leave 5,
  // which gives 3 above and 2 below.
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
  const qsizetype size = model_.size();
  const qsizetype cursor = model_.cursor();
  const qreal width = textRect().width();
  // The text may have become shorter than the old scroll position since the last call.
  firstShown_ = model_.codePointStart(std::clamp<qsizetype>(firstShown_, 0, size));

  // Scrolls so that `position` sits at the view's right edge. A piece laid
  // out from further back finds the first character to show; the shift is
  // then measured in the piece that is painted, which starts there: a tab
  // is as wide as the way to its tab stop from the piece's start, so the
  // two pieces can differ before `position`.
  auto alignRight = [&](qsizetype position) {
    // Reaches back as far as one piece allows while keeping kPastCaret characters after the
    // position.
    const Piece piece = layOut(position - (kLaidOutUnits - kPastCaret), position + kPastCaret);
    const qreal target = piece.xOf(position) - width + 1;
    // All the laid-out text before the position fits in the view, so showing from the piece's
    // start needs no shift.
    if (target <= 0) {
      firstShown_ = piece.start;
      shift_ = 0;
      return;
    }
    // With the position at x 500 and a view 200 wide, the target is 301. If the character there
    // starts at 296, it becomes the first one shown; in the new piece the position lies at 204 and
    // the shift is 5, which puts the caret at 199, the last pixel of the view.
    const qsizetype first =
        piece.start + piece.layout->lineAt(0).xToCursor(target, QTextLine::CursorOnCharacter);
    firstShown_ = std::clamp(first, piece.start, position);
    // This must follow the new firstShown_, which makes shownPiece() lay out the piece that will
    // be painted.
    shift_ = std::max<qreal>(0, shownPiece(true).xOf(position) - width + 1);
  };

  // Only a text that fits in one piece can be measured whole. When the view starts at 0 the cached
  // piece already holds all of it; otherwise a separate one is laid out from 0. The extra pixel
  // leaves room for the caret at the end.
  if (size <= kLaidOutUnits) {
    const qreal used = (firstShown_ == 0 ? shownPiece(true).layout->lineAt(0).naturalTextWidth()
                                         : layOut(0, size, true).layout->lineAt(0).naturalTextWidth()) +
                       1;
    if (used <= width) {
      // A right-to-left text that fits is drawn against the right edge.
      firstShown_ = 0;
      // The shift is negative here: a text 60 wide in a view of 100 gets -40, and since painting
      // starts at the view's left edge minus the shift, it begins 40 pixels in.
      shift_ = direction_ == Qt::RightToLeft ? used - width : 0;
      return;
    }
  }
  // A negative shift can be left from a right-to-left text that used to fit; the text no longer
  // does, so nothing is to be indented.
  if (shift_ < 0) shift_ = 0;
  // The second case is a caret before the first shown character while the shift hides part of that
  // character.
  if (cursor < firstShown_ || (cursor == firstShown_ && shift_ > 0)) {
    firstShown_ = cursor;
    shift_ = 0;
    return;
  }
  // The caret is beyond the laid-out piece or has fewer than kPastCaret characters of it behind,
  // so a new piece is laid out around the caret instead of measuring in this one.
  if (cursor - firstShown_ > kLaidOutUnits - kPastCaret) {
    alignRight(cursor);
    return;
  }
  const Piece& shown = shownPiece(true);
  // During a composition it is the caret inside the preedit that has to stay in view, not the
  // place where the preedit begins.
  const qreal caretX = shown.xOf(cursor + model_.preeditCaret()) - shift_;
  if (caretX >= width) {
    alignRight(cursor);
    return;
  }
  // The piece's right edge is the end of the text only if the piece reaches that far. Then a width
  // of 250 with a shift of 100 ends at 151; in a view of 200 that leaves a gap, which is closed by
  // aligning the end of the text to the right.
  const qsizetype shownEnd = shown.start + shown.layout->text().size();
  if (shownEnd >= size && (firstShown_ > 0 || shift_ > 0) &&
      shown.layout->lineAt(0).naturalTextWidth() + 1 - shift_ < width) {
    alignRight(size);
  }
}

int NumberField::cursorPositionAt(const QPoint& point) const {
  const QRect view = textRect();
  // Adding the shift turns a widget coordinate into one of the laid-out piece, the reverse of what
  // painting does. It holds for a negative shift too.
  const qreal x = point.x() - view.x() + shift_;
  if (x < 0 && firstShown_ > 0) {
    // Left of the shown piece: the character as far left of it as the
    // point is, as though the text went on there (a drag selects that far).
    const Piece before = layOut(firstShown_ - kLaidOutUnits, firstShown_ + kPastCaret);
    // If the first shown character lies at 400 in this earlier piece and the point is 30 pixels
    // left of the view's text, the position is looked up at 370. It is held at firstShown_ or
    // before.
    const qsizetype at = before.positionAt(before.xOf(firstShown_) + x);
    return static_cast<int>(std::clamp<qsizetype>(at, 0, firstShown_));
  }
  // Laid out without the preedit, so that layout positions are text positions.
  const Piece& shown = shownPiece(false);
  return static_cast<int>(std::clamp<qsizetype>(shown.positionAt(x), 0, model_.size()));
}

QRect NumberField::cursorRect() const {
  const QRect view = textRect();
  const Piece& shown = shownPiece(true);
  const int width = style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this);
  // The preedit is inserted at the cursor, so adding its caret offset gives the place within the
  // layout. The rectangle is one pixel wider than the caret on either side.
  const qreal x = shown.xOf(model_.cursor() + model_.preeditCaret()) - shift_;
  return QRect(view.x() + static_cast<int>(x) - 1, textTop(), width + 2, fontMetrics().height());
}

QRect NumberField::characterRect(int position) const {
  const Piece& shown = shownPiece(false);
  const qsizetype end = shown.start + shown.layout->text().size();
  // An empty rectangle tells the caller that the position is not in the laid-out piece; the
  // position after the last character has none either. inputMethodQuery() relies on this for the
  // anchor.
  if (position < shown.start || position >= end) return QRect();
  const QRect view = textRect();
  const qreal left = shown.xOf(position) - shift_;
  const qreal right = shown.xOf(model_.nextCharacter(position)) - shift_;
  // A character that takes no width still gets a rectangle one pixel wide.
  return QRect(view.x() + static_cast<int>(left), textTop(), std::max(1, static_cast<int>(right - left)),
               fontMetrics().height());
}

// --- Painting ---------------------------------------------------------------------

bool NumberField::caretShown() const {
  if (!hasFocus() || !caretLit_ || model_.caretHidden()) return false;
  // While text is selected, the style decides whether a caret is drawn as well.
  if (!hasSelectedText()) return true;
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  return style()->styleHint(QStyle::SH_BlinkCursorWhenTextSelected, &panel, this) != 0;
}

void NumberField::restartBlink() {
  // The caret is lit at once and the timer starts over, so it stays visible while the user types
  // or moves it. The platform's flash time covers one on and one off phase: 1000 ms toggles the
  // caret every 500. A time of 0 or less means no blinking, and the caret stays lit.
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
  // The clip leaves in the horizontal margins that textRect() takes off, so a caret or a slanted
  // letter at the edge of the text is not cut.
  painter.setClipRect(clip);
  const Piece& shown = shownPiece(true);
  const QPointF origin(view.x() - shift_, textTop());

  QList<QTextLayout::FormatRange> selections;
  if (hasSelectedText()) {
    const qsizetype length = shown.layout->text().size();
    // The selection is cut down to the piece: 50 to 500 in a piece of 300 characters from 100 on
    // becomes 0 to 300. A selection wholly outside ends up empty and is not painted.
    const qsizetype from = std::clamp<qsizetype>(model_.selectionStart() - shown.start, 0, length);
    const qsizetype to = std::clamp<qsizetype>(model_.selectionEnd() - shown.start, 0, length);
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
  const qsizetype cursor = model_.cursor();
  // The cursor may lie outside the laid-out piece, and then there is no place to draw it. The
  // position just after the last character counts as inside.
  if (caretShown() && cursor >= shown.start && cursor <= shownEnd) {
    shown.layout->drawCursor(&painter, origin, static_cast<int>(cursor - shown.start + model_.preeditCaret()),
                             caretWidth);
  }
  // A dropPosition_ of -1 means that nothing is being dragged over the field; a piece never starts
  // below 0, so the test then fails.
  if (dropPosition_ >= shown.start && dropPosition_ <= shownEnd) {
    shown.layout->drawCursor(&painter, origin, static_cast<int>(dropPosition_ - shown.start), caretWidth);
  }
}

void NumberField::resizeEvent(QResizeEvent*) {
  // Which part of the text is shown depends on the width of the view.
  scrollToCursor();
}

QSize NumberField::sizeHint() const {
  // Polishing comes first because a style sheet may still change the font that is measured. The
  // hint has room for 17 letters x and a line of at least 14 pixels, before the style adds its
  // frame.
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
  // Wide enough for the widest single character of the font.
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
    // Keys of the number pad count like their twins on the main keyboard.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    const bool plain = mods == Qt::NoModifier || mods == Qt::ShiftModifier;
    // Qt numbers its non-character keys from Key_Escape up, so anything below it is a character
    // key. Accepting the override makes Qt deliver the key as an ordinary press, which
    // keyPressEvent() then handles.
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
       [](NumberField& f) { f.removeSelectionOrTo(f.model_.previousWord(f.model_.cursor())); }},
      {QKeySequence::DeleteEndOfWord,
       [](NumberField& f) { f.removeSelectionOrTo(f.model_.nextWord(f.model_.cursor())); }},
      {QKeySequence::Delete,
       [](NumberField& f) { f.apply([](edit::LineEditModel& m) { m.deleteForward(); }); }},
      {QKeySequence::MoveToStartOfLine, [](NumberField& f) { f.moveCursor(0, false); }},
      {QKeySequence::MoveToStartOfBlock, [](NumberField& f) { f.moveCursor(0, false); }},
      {QKeySequence::MoveToEndOfLine, [](NumberField& f) { f.moveCursor(f.model_.size(), false); }},
      {QKeySequence::MoveToEndOfBlock, [](NumberField& f) { f.moveCursor(f.model_.size(), false); }},
      {QKeySequence::SelectStartOfLine, [](NumberField& f) { f.moveCursor(0, true); }},
      {QKeySequence::SelectStartOfBlock, [](NumberField& f) { f.moveCursor(0, true); }},
      {QKeySequence::SelectEndOfLine, [](NumberField& f) { f.moveCursor(f.model_.size(), true); }},
      {QKeySequence::SelectEndOfBlock, [](NumberField& f) { f.moveCursor(f.model_.size(), true); }},
      // The arrows move on screen as they point: in a right-to-left text
      // Right goes back in the text and Left on, as in Qt's line editor.
      {QKeySequence::MoveToNextChar,
       [](NumberField& f) {
         // With a selection, Right goes to its end and Left to its start,
         // in either direction, as on X11.
         const edit::LineEditModel& m = f.model_;
         f.moveCursor(m.hasSelection() ? m.selectionEnd() : f.characterOnScreen(true), false);
       }},
      {QKeySequence::MoveToPreviousChar,
       [](NumberField& f) {
         const edit::LineEditModel& m = f.model_;
         f.moveCursor(m.hasSelection() ? m.selectionStart() : f.characterOnScreen(false), false);
       }},
      {QKeySequence::SelectNextChar, [](NumberField& f) { f.moveCursor(f.characterOnScreen(true), true); }},
      {QKeySequence::SelectPreviousChar,
       [](NumberField& f) { f.moveCursor(f.characterOnScreen(false), true); }},
      {QKeySequence::MoveToNextWord, [](NumberField& f) { f.moveCursor(f.wordOnScreen(true), false); }},
      {QKeySequence::MoveToPreviousWord, [](NumberField& f) { f.moveCursor(f.wordOnScreen(false), false); }},
      {QKeySequence::SelectNextWord, [](NumberField& f) { f.moveCursor(f.wordOnScreen(true), true); }},
      {QKeySequence::SelectPreviousWord, [](NumberField& f) { f.moveCursor(f.wordOnScreen(false), true); }},
  };
  for (const Binding& binding : kBindings) {
    if (event.matches(binding.key)) return binding.act;
  }
  return nullptr;
}

void NumberField::keyPressEvent(QKeyEvent* event) {
  // Standard keys go first, so Backspace and typed text below see just what no binding claimed.
  if (const KeyAction act = keyAction(*event)) {
    act(*this);
    event->accept();
    return;
  }
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  // Backspace with any modifier but Ctrl (Alt+Backspace on X11, for one)
  // deletes a character, as in Qt's line editor.
  if (event->key() == Qt::Key_Backspace && !(mods & Qt::ControlModifier)) {
    apply([](edit::LineEditModel& m) { m.backspace(); });
    event->accept();
    return;
  }
  // Printable text is typed; a control character (Ctrl with a letter gives
  // one) is not.
  const QString typed = event->text();
  // One control character is enough to refuse the whole text. Return, which gives a carriage
  // return, and Escape are not typed for this reason.
  const bool printable = !typed.isEmpty() && std::none_of(typed.begin(), typed.end(), [](QChar c) {
    return c.category() == QChar::Other_Control;
  });
  if (printable && !(mods & Qt::ControlModifier)) {
    insert(typed);
    event->accept();
    return;
  }
  // An ignored key goes on to the parent widget, which lets a dialog react to Return or Escape.
  event->ignore();
}

void NumberField::inputMethodEvent(QInputMethodEvent* event) {
  // The event's attributes read out for the model, which applies them as
  // Qt's line editor does.
  edit::InputMethodInput input;
  input.commit = ToModel(event->commitString());
  input.replacementStart = event->replacementStart();
  input.replacementLength = event->replacementLength();
  input.preedit = ToModel(event->preeditString());
  // An event describes the whole preedit anew, so nothing of the last one's formats may remain.
  // The starts are stored as given, relative to the preedit, and layOut() moves them.
  preeditFormats_.clear();
  for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
    if (attribute.type == QInputMethodEvent::Selection) {
      input.selection = edit::InputMethodInput::Selection{attribute.start, attribute.length};
    } else if (attribute.type == QInputMethodEvent::Cursor) {
      // A length of 0 hides the caret.
      input.preeditCaret = attribute.start;
      input.caretHidden = attribute.length == 0;
    } else if (attribute.type == QInputMethodEvent::TextFormat) {
      const QTextCharFormat format = qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
      if (format.isValid()) preeditFormats_.append({attribute.start, attribute.length, format});
    }
  }
  const Before old = before();
  model_.inputMethod(input);
  // The preedit may have new characters at the same cursor, which the cache key cannot tell, and
  // changed() drops the layout only for an edited text. This must come before any scrolling, which
  // measures the layout.
  forgetLayout();
  changed(old);
  // A new preedit alone changes neither text nor caret, and is shown all
  // the same.
  scrollToCursor();
  restartBlink();
  update();
  event->accept();
}

QVariant NumberField::inputMethodQuery(Qt::InputMethodQuery query) const {
  // An input method sees the text around the caret, not a text of megabytes.
  const qsizetype cursor = model_.cursor();
  const qsizetype anchor = model_.anchor();
  // Start and end of the stretch offered to the input method, at most kLaidOutUnits characters
  // either way of the cursor. Positions in the answers count from its start, so they match the
  // surrounding text.
  const qsizetype from = model_.codePointStart(std::max<qsizetype>(0, cursor - kLaidOutUnits));
  const qsizetype to = model_.codePointStart(std::min<qsizetype>(model_.size(), cursor + kLaidOutUnits));
  const auto part = [this](qsizetype start, qsizetype end) {
    return FromModel(std::u16string_view(model_.text()).substr(start, end - start));
  };
  switch (query) {
    case Qt::ImEnabled:
      return isEnabled();
    case Qt::ImCursorRectangle:
      return cursorRect();
    case Qt::ImAnchorRectangle: {
      // The anchor's left edge, where its character shows.
      const QRect shown = characterRect(static_cast<int>(anchor));
      // An anchor scrolled out of the laid-out piece, or one at the end of the text, has no
      // character rectangle; the caret's stands in for it.
      return shown.isNull() ? cursorRect() : QRect(shown.left(), shown.top(), 1, shown.height());
    }
    case Qt::ImFont:
      return font();
    case Qt::ImCursorPosition:
      // With the stretch starting at 900 and the cursor at 1000, the answer is 100.
      return static_cast<int>(cursor - from);
    case Qt::ImAnchorPosition:
      // An anchor outside the stretch is reported at its nearer end: with a start of 900, an
      // anchor at 20 becomes 0.
      return static_cast<int>(std::clamp(anchor, from, to) - from);
    case Qt::ImSurroundingText:
      return part(from, to);
    case Qt::ImTextBeforeCursor:
      return part(from, cursor);
    case Qt::ImTextAfterCursor:
      return part(cursor, to);
    case Qt::ImCurrentSelection: {
      return part(std::clamp<qsizetype>(model_.selectionStart(), from, to),
                  std::clamp<qsizetype>(model_.selectionEnd(), from, to));
    }
    case Qt::ImMaximumTextLength:
      // An invalid QVariant is Qt's way of saying that there is no limit.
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
    // The third click in time and place selects everything. Returning before selecting_ is set
    // keeps a small movement of the mouse from changing that selection.
    tripleClickArmed_ = false;
    selectAll();
    return;
  }
  tripleClickArmed_ = false;
  pressPoint_ = point;
  const qsizetype start = model_.selectionStart();
  const qsizetype end = model_.selectionEnd();
  // The end is left out: with 3 to 8 selected, a press at 7 waits for a drag, while one at 8
  // places the caret. With Shift the press extends the selection instead.
  if (dragEnabled_ && !shift && hasSelectedText() && position >= start && position < end) {
    dragPending_ = true;  // a move far enough drags the selection
    return;
  }
  // From here until the release, mouseMoveEvent() moves the cursor and leaves the anchor at the
  // press.
  selecting_ = true;
  moveCursor(position, shift);
}

void NumberField::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  const QPoint point = event->position().toPoint();
  if (dragPending_) {
    if ((point - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
      // Cleared first because startDrag() runs a nested event loop and the field may not get the
      // release that would otherwise clear it. Until the distance is reached, moves are swallowed
      // and the selection stays.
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
      // The press left the selection alone in case a drag followed; the caret is placed now
      // instead.
      moveCursor(cursorPositionAt(point), false);
    }
    selecting_ = false;
    copyToSelection();
    return;
  }
  // The middle button pastes X11's selection at the caret.
  if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() &&
      rect().contains(point)) {
    // Keeps the caret where it is and drops the selection, so the paste inserts rather than
    // replaces. With nothing selected, the published selection is not overwritten before it is
    // read.
    deselect();
    pasteFrom(QClipboard::Selection);
    event->accept();
    return;
  }
  event->ignore();
}

void NumberField::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const qsizetype position = cursorPositionAt(event->position().toPoint());
  apply([position](edit::LineEditModel& m) { m.selectWordAt(position); });
  // Leaves the time and place that the next mousePressEvent() compares to recognise a triple
  // click.
  tripleClickArmed_ = true;
  doubleClickTime_ = event->timestamp();
  doubleClickPoint_ = event->position().toPoint();
  copyToSelection();
}

void NumberField::timerEvent(QTimerEvent* event) {
  if (event->timerId() == blink_.timerId()) {
    // Toggles between the phases; caretShown() combines this with focus and selection.
    caretLit_ = !caretLit_;
    update();
  } else {
    QWidget::timerEvent(event);
  }
}

QMenu* NumberField::createStandardContextMenu() {
  // The field is the parent and deletes the menu at the latest with itself; a caller that wants it
  // gone sooner arranges that, as contextMenuEvent() does.
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("qt_edit_menu"));
  auto add = [&](const char* caption, QKeySequence::StandardKey key, const char* name, bool enabled,
                 auto act) {
    QAction* action = menu->addAction(MenuCaption(caption, key));
    action->setObjectName(QString::fromLatin1(name));
    const QIcon icon = QIcon::fromTheme(QString::fromLatin1(name));
    if (!icon.isNull()) action->setIcon(icon);
    // The state is taken once, when the menu is built, and does not follow later changes to the
    // text or clipboard.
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
      [this] { removeSelection(edit::EditKind::Other); });
  menu->addSeparator();
  // Offered only when there is text and some of it is not yet selected.
  add(QT_TRANSLATE_NOOP("QLineEdit", "Select All"), QKeySequence::SelectAll, "edit-select-all",
      model_.size() > 0 && model_.selectionEnd() - model_.selectionStart() != model_.size(),
      [this] { selectAll(); });
  return menu;
}

void NumberField::contextMenuEvent(QContextMenuEvent* event) {
  QPointer<QMenu> menu = createStandardContextMenu();
  // popup() returns at once, while the menu is still open, so the menu has to delete itself when
  // it closes.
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
  // No member may be touched after exec() until this check has passed.
  if (self == nullptr) return;
  // For a move within the field, dropEvent() has already taken the text from its old place and
  // selected it at the new one, so removing the selection here would delete the moved text.
  if (action == Qt::MoveAction && running != nullptr && running->target() != this) {
    removeSelection(edit::EditKind::Other);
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
  // Only the drop mark moves; the caret and selection stay, since the selection may be the very
  // text being dragged.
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
    const qsizetype start = model_.selectionStart();
    const qsizetype end = model_.selectionEnd();
    // Dropping the selection on itself, its two ends included, changes nothing.
    if (at >= start && at <= end) {
      event->ignore();
      return;
    }
    const bool move =
        (event->possibleActions() & Qt::MoveAction) != 0 && !(event->modifiers() & Qt::ControlModifier);
    QString edited = text();
    if (move) {
      edited.remove(start, end - start);
      // Taking out the selection shifts what follows it to the left. In "abcdef" with "bc" (1 to
      // 3) moved to 5, the drop point becomes 3 and the result is "adebcf".
      if (at > end) at -= end - start;
    }
    edited.insert(at, dropped);
    // The stretch that changed, in the old text and in the new.
    const qsizetype from = std::min(start, at);
    // Where a move lands after the old selection, adding its length turns the drop point back into
    // a position of the old text. In the example from is 1 and both ends are 5, so "bcde" is
    // replaced by "debc". For a copy the drop point stays at 5 and the new end is 7: "bcde"
    // becomes "bcdebc".
    const qsizetype oldTo = std::max(end, at + (move ? end - start : 0));
    const qsizetype newTo = oldTo + (move ? 0 : dropped.size());
    const QString replacement = edited.mid(from, newTo - from);
    apply([&](edit::LineEditModel& m) {
      m.replace(from, oldTo - from, ModelView(replacement), edit::EditKind::Other);
      m.setSelection(at, dropped.size());
    });
    // Names the action actually carried out, which may differ from the proposed one;
    // acceptProposedAction() would put the proposed one back.
    event->setDropAction(move ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
    return;
  }
  // A drop from elsewhere goes in at the drop point.
  setCursorAndAnchor(at, at);
  apply([&](edit::LineEditModel& m) { m.replace(at, 0, ModelView(dropped), edit::EditKind::Other); });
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
  // Asks the input method to finish a running composition, so that its text goes into the field
  // instead of being left pending.
  if (!model_.preedit().empty()) QGuiApplication::inputMethod()->commit();
  blink_.stop();
  update();
  QWidget::focusOutEvent(event);
}

void NumberField::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    // Widths measured with the old font or style no longer hold, and the caret may have left the
    // view.
    forgetLayout();
    scrollToCursor();
  }
  QWidget::changeEvent(event);
}

void NumberField::notifyTextChange(const edit::TextChange& change) {
  // Without a listener the strings for the event are not even built.
  if (!QAccessible::isActive()) return;
  QAccessibleTextUpdateEvent changed(this, static_cast<int>(change.position), FromModel(change.removed),
                                     FromModel(change.inserted));
  QAccessible::updateAccessibility(&changed);
}

}  // namespace orifice::ui
