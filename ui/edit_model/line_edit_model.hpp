// SPDX-License-Identifier: MIT
#pragma once

// The editing state of a one-line editor, with no toolkit: the text (UTF-16
// code units), the caret and the selection's anchor, undo and redo, the
// input method's preedit, and the steps by character and by word. A widget
// draws it and turns keys, mouse and input-method events into its calls;
// tests drive it directly.
//
// Positions count UTF-16 code units, from 0 to the text's size; every
// position the model sets stays inside the text and never between the two
// halves of a surrogate pair. No member throws except by running out of
// memory (the text and the history are strings).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orifice::edit {

using Position = std::ptrdiff_t;

// Where characters (grapheme clusters) begin, found by the toolkit's
// Unicode rules. The model asks only about a stretch of the text around a
// position, so that a text of megabytes costs no more than a short one.
class GraphemeBoundaries {
 public:
  virtual ~GraphemeBoundaries() = default;
  // The first boundary after `position` in `stretch`, or the last before
  // it; none when the stretch has no such boundary short of its end (or
  // start). `position` lies within the stretch.
  virtual std::optional<Position> next(std::u16string_view stretch, Position position) const = 0;
  virtual std::optional<Position> previous(std::u16string_view stretch, Position position) const = 0;
};

// How an edit joins the undo history: typed characters merge into the
// typing before them, deleted characters into the deleting before them;
// any other edit (a paste, a drop, a cut, a word deleted) is a step of its
// own.
enum class EditKind { Other, Typing, Deleting };

// One change of the text: at `position`, `removed` gave way to `inserted`
// (both empty when the model keeps no change texts).
struct TextChange {
  Position position = 0;
  std::u16string removed;
  std::u16string inserted;
};

// What an input method sends in one event (the toolkit's attributes read
// out): the text to commit, replacing `replacementLength` code units from
// `replacementStart` relative to the caret; the new preedit; a selection to
// set after the commit; and where the caret stands in the preedit (the end
// when not given) and whether it is hidden.
struct InputMethodInput {
  std::u16string commit;
  Position replacementStart = 0;
  Position replacementLength = 0;
  std::u16string preedit;
  struct Selection {
    Position start = 0;
    Position length = 0;
  };
  std::optional<Selection> selection;
  std::optional<Position> preeditCaret;
  bool caretHidden = false;
};

class LineEditModel {
 public:
  // An edit that removes and inserts more code units than this together
  // starts the history again as its one step (a history that held every
  // large paste grew by megabytes a round and never gave them back), and
  // that step holds one text only: the one not in the field, the text it
  // replaced while it can be undone, the text it inserted while it can be
  // redone. So a value pasted over by mistake can still be brought back.
  static constexpr Position kLargestUndoableEdit = 10000;

  // The stretch asked about for a character step: this far in the step's
  // direction, kCharacterContext behind it. A character longer than the
  // stretch (a run of thousands of combining marks) is stepped through a
  // stretch at a time.
  static constexpr Position kStepStretch = 512;
  static constexpr Position kCharacterContext = 32;

  // `boundaries` must outlive the model.
  explicit LineEditModel(const GraphemeBoundaries& boundaries) : boundaries_(&boundaries) {}

  const std::u16string& text() const noexcept { return text_; }
  Position size() const noexcept { return static_cast<Position>(text_.size()); }
  Position cursor() const noexcept { return cursor_; }
  Position anchor() const noexcept { return anchor_; }
  bool hasSelection() const noexcept { return cursor_ != anchor_; }
  Position selectionStart() const noexcept { return cursor_ < anchor_ ? cursor_ : anchor_; }
  Position selectionEnd() const noexcept { return cursor_ < anchor_ ? anchor_ : cursor_; }
  std::u16string selectedText() const;

  // A new text, with the caret at its end, no preedit and no undo history.
  void setText(std::u16string text);

  // The caret and the anchor, each clamped to the text (not moved off a
  // surrogate pair's second half: the callers that take positions from
  // outside use setCursorPosition and setSelection). Ends a typing or
  // deleting run.
  void select(Position cursor, Position anchor) noexcept;
  // The caret to `position`, keeping the anchor when `keepAnchor`.
  void moveCursor(Position position, bool keepAnchor) noexcept {
    select(position, keepAnchor ? anchor_ : position);
  }
  // A position or selection from outside: clamped, and moved to the start
  // of a surrogate pair that it would split.
  void setCursorPosition(Position position) noexcept;
  void setSelection(Position start, Position length) noexcept;
  void selectAll() noexcept { select(size(), 0); }
  void deselect() noexcept { select(cursor_, cursor_); }
  // The word under `position` (a run of separators or of other characters,
  // without the spaces after it), selected with the caret at its end.
  void selectWordAt(Position position) noexcept;

  // The one way the text changes: replaces `length` code units at
  // `position` (both within the text) with `inserted` and leaves the caret
  // after it. Returns whether anything changed.
  bool replace(Position position, Position length, std::u16string_view inserted, EditKind kind);
  // Replaces the selection, or inserts at the caret.
  bool replaceSelection(std::u16string_view inserted, EditKind kind);
  bool removeSelection(EditKind kind);
  // The selection, else one code point back (a character built of a base
  // and marks loses its last mark first, as in the toolkit's line editors).
  bool backspace();
  // The selection, else the whole character after the caret.
  bool deleteForward();

  bool canUndo() const noexcept { return !undo_.empty(); }
  bool canRedo() const noexcept { return !redo_.empty(); }
  // Takes back the last step and restores the caret and selection from
  // before it.
  bool undo();
  // Makes the last undone step again; the caret ends after it.
  bool redo();

  // An input method's event: any input (a commit, a changed preedit, a
  // replacement) first removes the selection, the commit then replaces the
  // stretch named around the caret and merges with typing, and the preedit
  // shows at the caret.
  void inputMethod(const InputMethodInput& input);
  const std::u16string& preedit() const noexcept { return preedit_; }
  // The caret's place within the preedit (0 with none).
  Position preeditCaret() const noexcept { return preeditCaret_; }
  bool caretHidden() const noexcept { return caretHidden_; }

  // The changes of the text since the last call, oldest first; the widget
  // reports them to screen readers. Without change texts (when nobody
  // listens), a change is recorded by its position alone, and a paste of
  // megabytes is not copied twice more for it.
  std::vector<TextChange> takeChanges() { return std::exchange(changes_, {}); }
  void keepChangeTexts(bool keep) noexcept { keepChangeTexts_ = keep; }

  // Steps, as the toolkit's line editor takes them: by character (grapheme
  // cluster) and by word (a run of separators such as "." and "-", or of
  // other characters, then the spaces after it).
  Position nextCharacter(Position position) const;
  Position previousCharacter(Position position) const;
  Position nextWord(Position position) const noexcept;
  Position previousWord(Position position) const noexcept;
  // `position`, or the start of the surrogate pair it would split.
  Position codePointStart(Position position) const noexcept;

 private:
  // An edit, undone by putting `removed` back in place of `inserted`. A
  // large step (larger than kLargestUndoableEdit) holds only the side that
  // is not in the text: `removed` while it is on the undo stack, `inserted`
  // on the redo stack; the other side's length is in `inTextSize`, and its
  // characters are the text's own from `position` on.
  struct Step {
    Position position = 0;
    std::u16string removed;
    std::u16string inserted;
    Position cursorBefore = 0;
    Position anchorBefore = 0;
    bool large = false;
    Position inTextSize = 0;
  };
  // An undo or redo applies a step without touching the history.
  enum class Kind { Other, Typing, Deleting, History };

  bool apply(Position position, Position length, std::u16string_view inserted, Kind kind);
  Position characterStep(Position position, bool forward) const;
  bool atWordSeparator(Position position) const noexcept;
  bool isSpaceAt(Position position) const noexcept;

  const GraphemeBoundaries* boundaries_;
  std::u16string text_;
  Position cursor_ = 0;
  Position anchor_ = 0;
  std::vector<Step> undo_;
  std::vector<Step> redo_;
  Kind lastKind_ = Kind::Other;
  std::vector<TextChange> changes_;
  bool keepChangeTexts_ = true;

  std::u16string preedit_;
  Position preeditCaret_ = 0;
  bool caretHidden_ = false;
};

}  // namespace orifice::edit
