// SPDX-License-Identifier: MIT
#include "edit_model/line_edit_model.hpp"

#include <algorithm>

namespace orifice::edit {

namespace {

bool IsHighSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

// White space as the toolkit's text layout sees it: tab to carriage
// return, NEL, and the space, line and paragraph separators. All lie in the
// Basic Multilingual Plane.
bool IsSpace(char16_t c) {
  switch (c) {
    case 0x0009:
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0020:
    case 0x0085:
    case 0x00A0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

// The characters that end a word as the toolkit's line editor steps.
bool IsWordSeparator(char16_t c) {
  switch (c) {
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

}  // namespace

std::u16string LineEditModel::selectedText() const {
  return text_.substr(static_cast<std::size_t>(selectionStart()),
                      static_cast<std::size_t>(selectionEnd() - selectionStart()));
}

void LineEditModel::setText(std::u16string text) {
  if (!text_.empty() || !text.empty()) {
    changes_.push_back(keepChangeTexts_ ? TextChange{0, std::move(text_), text} : TextChange{});
  }
  text_ = std::move(text);
  preedit_.clear();
  preeditCaret_ = 0;
  caretHidden_ = false;
  undo_.clear();
  redo_.clear();
  lastKind_ = Kind::Other;
  cursor_ = anchor_ = size();
}

// --- The caret and the selection ----------------------------------------------

void LineEditModel::select(Position cursor, Position anchor) noexcept {
  cursor_ = std::clamp<Position>(cursor, 0, size());
  anchor_ = std::clamp<Position>(anchor, 0, size());
  lastKind_ = Kind::Other;
}

void LineEditModel::setCursorPosition(Position position) noexcept {
  moveCursor(codePointStart(std::clamp<Position>(position, 0, size())), false);
}

void LineEditModel::setSelection(Position start, Position length) noexcept {
  const Position from = codePointStart(std::clamp<Position>(start, 0, size()));
  const Position to = codePointStart(std::clamp<Position>(start + length, 0, size()));
  select(to, from);
}

void LineEditModel::selectWordAt(Position position) noexcept {
  const Position next = std::min(position + 1, size());
  const Position start = previousWord(next);
  Position end = nextWord(start);
  while (end > position && end > start && isSpaceAt(end - 1)) --end;
  select(end, start);
}

// --- Steps ------------------------------------------------------------------------

Position LineEditModel::codePointStart(Position position) const noexcept {
  if (position > 0 && position < size() && IsLowSurrogate(text_[position]) &&
      IsHighSurrogate(text_[position - 1])) {
    return position - 1;
  }
  return position;
}

Position LineEditModel::characterStep(Position position, bool forward) const {
  const Position before = forward ? kCharacterContext : kStepStretch;
  const Position after = forward ? kStepStretch : kCharacterContext;
  const Position from = codePointStart(std::max<Position>(0, position - before));
  Position to = std::min(size(), position + after);
  if (to < size()) to = codePointStart(to);
  const std::u16string_view stretch =
      std::u16string_view(text_).substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
  const std::optional<Position> found =
      forward ? boundaries_->next(stretch, position - from) : boundaries_->previous(stretch, position - from);
  if (!found) return forward ? to : from;
  return from + std::clamp<Position>(*found, 0, to - from);
}

Position LineEditModel::nextCharacter(Position position) const {
  return position >= size() ? size() : characterStep(std::max<Position>(position, 0), true);
}

Position LineEditModel::previousCharacter(Position position) const {
  return position <= 0 ? 0 : characterStep(std::min(position, size()), false);
}

bool LineEditModel::atWordSeparator(Position position) const noexcept {
  return IsWordSeparator(text_[position]);
}

bool LineEditModel::isSpaceAt(Position position) const noexcept {
  return IsSpace(text_[position]);
}

Position LineEditModel::nextWord(Position position) const noexcept {
  const Position end = size();
  if (position >= end) return end;
  position = std::max<Position>(position, 0);
  if (atWordSeparator(position)) {
    while (++position < end && atWordSeparator(position)) {
    }
  } else {
    while (position < end && !isSpaceAt(position) && !atWordSeparator(position)) ++position;
  }
  while (position < end && isSpaceAt(position)) ++position;
  return position;
}

Position LineEditModel::previousWord(Position position) const noexcept {
  if (position <= 0) return 0;
  position = std::min(position, size());
  while (position > 0 && isSpaceAt(position - 1)) --position;
  if (position > 0 && atWordSeparator(position - 1)) {
    while (--position > 0 && atWordSeparator(position - 1)) {
    }
  } else {
    while (position > 0 && !isSpaceAt(position - 1) && !atWordSeparator(position - 1)) --position;
  }
  return position;
}

// --- Edits ------------------------------------------------------------------------

bool LineEditModel::apply(Position position, Position length, std::u16string_view inserted, Kind kind) {
  position = std::clamp<Position>(position, 0, size());
  length = std::clamp<Position>(length, 0, size() - position);
  if (length == 0 && inserted.empty()) return false;
  const auto insertedSize = static_cast<Position>(inserted.size());
  const auto removedText = [&] {
    return text_.substr(static_cast<std::size_t>(position), static_cast<std::size_t>(length));
  };

  if (kind == Kind::History) {
    // An undo or redo: the caller keeps the history.
  } else if (length + insertedSize > kLargestUndoableEdit) {
    undo_.clear();
    redo_.clear();
    kind = Kind::Other;
    undo_.push_back(Step{position, removedText(), {}, cursor_, anchor_, true, insertedSize});
  } else {
    redo_.clear();
    // Characters typed one after another are undone together, and so are
    // characters deleted one after another.
    bool merged = false;
    if (kind != Kind::Other && kind == lastKind_ && !undo_.empty()) {
      Step& last = undo_.back();
      const auto lastInserted = static_cast<Position>(last.inserted.size());
      if (kind == Kind::Typing && length == 0 && last.position + lastInserted == position) {
        last.inserted += inserted;
        merged = true;
      } else if (kind == Kind::Deleting && inserted.empty() && last.inserted.empty()) {
        if (position + length == last.position) {
          last.position = position;
          last.removed.insert(0, removedText());
          merged = true;
        } else if (position == last.position) {
          last.removed += removedText();
          merged = true;
        }
      }
    }
    if (!merged) undo_.push_back(Step{position, removedText(), std::u16string(inserted), cursor_, anchor_});
  }
  lastKind_ = kind;

  changes_.push_back(keepChangeTexts_ ? TextChange{position, removedText(), std::u16string(inserted)}
                                      : TextChange{position, {}, {}});
  text_.replace(static_cast<std::size_t>(position), static_cast<std::size_t>(length), inserted);
  cursor_ = anchor_ = position + insertedSize;
  return true;
}

bool LineEditModel::replace(Position position, Position length, std::u16string_view inserted, EditKind kind) {
  const Kind applied = kind == EditKind::Typing     ? Kind::Typing
                       : kind == EditKind::Deleting ? Kind::Deleting
                                                    : Kind::Other;
  return apply(position, length, inserted, applied);
}

bool LineEditModel::replaceSelection(std::u16string_view inserted, EditKind kind) {
  return replace(selectionStart(), selectionEnd() - selectionStart(), inserted, kind);
}

bool LineEditModel::removeSelection(EditKind kind) {
  return hasSelection() && replaceSelection({}, kind);
}

bool LineEditModel::backspace() {
  if (hasSelection()) return removeSelection(EditKind::Deleting);
  if (cursor_ <= 0) return false;
  const Position from = codePointStart(cursor_ - 1);
  return replace(from, cursor_ - from, {}, EditKind::Deleting);
}

bool LineEditModel::deleteForward() {
  if (hasSelection()) return removeSelection(EditKind::Deleting);
  if (cursor_ >= size()) return false;
  return replace(cursor_, nextCharacter(cursor_) - cursor_, {}, EditKind::Deleting);
}

bool LineEditModel::undo() {
  if (undo_.empty()) return false;
  Step step = std::move(undo_.back());
  undo_.pop_back();
  if (step.large) {
    // The inserted text leaves the field for the step, the removed one
    // goes back from the step to the field.
    const Position removedSize = static_cast<Position>(step.removed.size());
    step.inserted =
        text_.substr(static_cast<std::size_t>(step.position), static_cast<std::size_t>(step.inTextSize));
    apply(step.position, step.inTextSize, step.removed, Kind::History);
    step.inTextSize = removedSize;
    std::u16string().swap(step.removed);
  } else {
    apply(step.position, static_cast<Position>(step.inserted.size()), step.removed, Kind::History);
  }
  select(step.cursorBefore, step.anchorBefore);
  redo_.push_back(std::move(step));
  return true;
}

bool LineEditModel::redo() {
  if (redo_.empty()) return false;
  Step step = std::move(redo_.back());
  redo_.pop_back();
  if (step.large) {
    const Position insertedSize = static_cast<Position>(step.inserted.size());
    step.removed =
        text_.substr(static_cast<std::size_t>(step.position), static_cast<std::size_t>(step.inTextSize));
    apply(step.position, step.inTextSize, step.inserted, Kind::History);
    step.inTextSize = insertedSize;
    std::u16string().swap(step.inserted);
  } else {
    apply(step.position, static_cast<Position>(step.removed.size()), step.inserted, Kind::History);
  }
  undo_.push_back(std::move(step));
  return true;
}

// --- Input methods ------------------------------------------------------------------

void LineEditModel::inputMethod(const InputMethodInput& input) {
  const bool anyInput = !input.commit.empty() || input.preedit != preedit_ || input.replacementLength > 0;
  if (anyInput) removeSelection(EditKind::Other);
  if (!input.commit.empty() || input.replacementLength > 0) {
    const Position from = std::clamp<Position>(cursor_ + input.replacementStart, 0, size());
    const Position to = std::clamp<Position>(from + input.replacementLength, from, size());
    replace(from, to - from, input.commit, EditKind::Typing);
  }
  if (input.selection) setSelection(input.selection->start, input.selection->length);
  // The preedit shows at the caret, with its own caret at its end unless
  // the input puts it elsewhere or hides it.
  preedit_ = input.preedit;
  const auto preeditSize = static_cast<Position>(preedit_.size());
  preeditCaret_ =
      input.preeditCaret ? std::clamp<Position>(*input.preeditCaret, 0, preeditSize) : preeditSize;
  caretHidden_ = input.preeditCaret && input.caretHidden;
}

}  // namespace orifice::edit
