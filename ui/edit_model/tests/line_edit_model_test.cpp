// SPDX-License-Identifier: MIT
// The number fields' edit model: steps by character and word, the caret and
// selection kept off surrogate halves, undo grouping, and input-method
// input, each as a table of cases.

#include "edit_model/line_edit_model.hpp"

#include <gtest/gtest.h>
#include <QChar>
#include <functional>
#include <string>
#include <vector>

#include "ui/editors/grapheme_boundaries.hpp"

namespace {

using orifice::edit::EditKind;
using orifice::edit::InputMethodInput;
using orifice::edit::LineEditModel;
using orifice::edit::Position;

LineEditModel Model(const std::u16string& text) {
  LineEditModel model(orifice::ui::QtGraphemeBoundaries::instance());
  model.setText(text);
  return model;
}

// --- Steps by character --------------------------------------------------------

struct CharacterCase {
  const char* name;
  std::u16string text;
  Position from;
  Position next;      // nextCharacter(from)
  Position previous;  // previousCharacter(from)
};

std::u16string BaseAndMarks(int marks) {
  return u"a" + std::u16string(static_cast<std::size_t>(marks), u'\u0301');
}

TEST(LineEditModel, StepsByCharacter) {
  const std::vector<CharacterCase> cases = {
      {"digits", u"12.5", 1, 2, 0},
      {"at the start", u"12", 0, 1, 0},
      {"at the end", u"12", 2, 2, 1},
      {"past the end", u"12", 9, 2, 1},
      {"surrogate pair, before it",
       u"1\U0001F600"
       u"2",
       1, 3, 0},
      {"surrogate pair, after it",
       u"1\U0001F600"
       u"2",
       3, 4, 1},
      {"a base and a combining mark are one", u"e\u0301x", 0, 2, 0},
      {"after a base and two marks", u"e\u0301\u0323x", 3, 4, 0},
      {"tab", u"1\t2", 1, 2, 0},
      {"CR LF is one", u"1\r\n2", 1, 3, 0},
      {"Hebrew, stepped in logical order",
       u"\u05D0\u05D1"
       u"12",
       1, 2, 0},
      {"Arabic letter with a vowel mark", u"\u0628\u064E\u062A", 0, 2, 0},
      {"Hangul jamo L V T make one syllable",
       u"\u1100\u1161\u11A8"
       u"1",
       0, 3, 0},
      {"a flag is two regional indicators",
       u"\U0001F1E8\U0001F1F3"
       u"1",
       0, 4, 0},
      {"full-width digits", u"\uFF11\uFF12", 1, 2, 0},
      // A character longer than the stretch asked about is crossed a
      // stretch at a time: forwards kStepStretch on, backwards to the
      // stretch's start.
      {"1,000 marks, forwards", BaseAndMarks(1000), 0, LineEditModel::kStepStretch, 0},
      {"1,000 marks, backwards", BaseAndMarks(1000), 1001, 1001, 1001 - LineEditModel::kStepStretch},
  };
  for (const CharacterCase& c : cases) {
    const LineEditModel model = Model(c.text);
    EXPECT_EQ(model.nextCharacter(c.from), c.next) << c.name;
    EXPECT_EQ(model.previousCharacter(c.from), c.previous) << c.name;
  }
}

// --- Steps by word ------------------------------------------------------------------

struct WordCase {
  const char* name;
  std::u16string text;
  Position from;
  Position next;
  Position previous;
};

TEST(LineEditModel, StepsByWord) {
  const std::vector<WordCase> cases = {
      {"digits then a separator", u"12.5 kPa", 0, 2, 0},
      {"a run of separators", u"12.5 kPa", 2, 3, 0},
      {"a word takes the spaces after it", u"12.5 kPa", 3, 5, 2},
      {"back over spaces to the word", u"12.5 kPa", 5, 8, 3},
      {"from the end", u"12.5 kPa", 8, 8, 5},
      {"separators together", u"1--==2", 1, 5, 0},
      {"a tab is a space", u"20\t1.5", 0, 3, 0},
      {"no-break space is a space",
       u"20\u00A0"
       u"1",
       0, 3, 0},
      {"ideographic space",
       u"\u6D41\u901F\u3000"
       u"2",
       0, 3, 0},
      {"Hebrew words", u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", 0, 5, 0},
      {"Hebrew, back from the end", u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", 9, 9, 5},
      {"empty text", u"", 0, 0, 0},
  };
  for (const WordCase& c : cases) {
    const LineEditModel model = Model(c.text);
    EXPECT_EQ(model.nextWord(c.from), c.next) << c.name;
    EXPECT_EQ(model.previousWord(c.from), c.previous) << c.name;
  }
}

// The model finds white space without Qt; it must be Qt's white space for
// every code unit, or word steps part from the line editor's.
TEST(LineEditModel, WhiteSpaceIsQtsForEveryCodeUnit) {
  for (char32_t c = 0; c <= 0xFFFF; ++c) {
    const LineEditModel model = Model(std::u16string{u'a', static_cast<char16_t>(c), u'b'});
    // After "a", a word step stops at a separator (1), skips a space to "b"
    // (2), or runs on through any other character (3).
    const Position next = model.nextWord(0);
    if (next == 1) continue;
    EXPECT_EQ(next == 2, QChar(c).isSpace()) << "U+" << std::hex << static_cast<unsigned>(c);
  }
}

// --- The caret and the selection ----------------------------------------------------

TEST(LineEditModel, PositionsFromOutsideNeverSplitAPair) {
  LineEditModel model = Model(
      u"1\U0001F600"
      u"2");  // the pair at 1 and 2
  model.setCursorPosition(2);
  EXPECT_EQ(model.cursor(), 1);
  model.setSelection(2, 2);  // from inside the pair to the end
  EXPECT_EQ(model.anchor(), 1);
  EXPECT_EQ(model.cursor(), 4);
  model.setSelection(0, 2);  // ends inside the pair
  EXPECT_EQ(model.cursor(), 1);
  model.setCursorPosition(-5);
  EXPECT_EQ(model.cursor(), 0);
  model.setSelection(3, 100);
  EXPECT_EQ(model.cursor(), 4);
}

TEST(LineEditModel, SelectsTheWordUnderAPosition) {
  struct Case {
    Position at;
    Position start;
    Position end;
  };
  for (const Case& c : {Case{1, 0, 2}, Case{2, 2, 3}, Case{6, 5, 8}, Case{8, 5, 8}}) {
    LineEditModel model = Model(u"12.5 kPa");
    model.selectWordAt(c.at);
    EXPECT_EQ(model.anchor(), c.start) << c.at;
    EXPECT_EQ(model.cursor(), c.end) << c.at;
  }
}

// --- Edits and their undo grouping ------------------------------------------------------

using Action = std::function<void(LineEditModel&)>;

Action Type(const std::u16string& text) {
  return [text](LineEditModel& m) {
    for (const char16_t c : text) m.replaceSelection(std::u16string(1, c), EditKind::Typing);
  };
}
Action Paste(const std::u16string& text) {
  return [text](LineEditModel& m) { m.replaceSelection(text, EditKind::Other); };
}
Action MoveTo(Position position) {
  return [position](LineEditModel& m) { m.moveCursor(position, false); };
}
Action SelectAll() {
  return [](LineEditModel& m) { m.selectAll(); };
}
Action Backspace(int times = 1) {
  return [times](LineEditModel& m) {
    for (int i = 0; i < times; ++i) m.backspace();
  };
}
Action Delete(int times = 1) {
  return [times](LineEditModel& m) {
    for (int i = 0; i < times; ++i) m.deleteForward();
  };
}
Action Undo() {
  return [](LineEditModel& m) { m.undo(); };
}
Action Redo() {
  return [](LineEditModel& m) { m.redo(); };
}
Action Commit(const std::u16string& text) {
  return [text](LineEditModel& m) {
    InputMethodInput input;
    input.commit = text;
    m.inputMethod(input);
  };
}

struct EditCase {
  const char* name;
  std::u16string start;
  std::vector<Action> actions;
  std::u16string text;
  Position cursor;
  Position anchor;
  bool canUndo;
  bool canRedo;
};

TEST(LineEditModel, EditsAndUndoGrouping) {
  const std::u16string big(static_cast<std::size_t>(LineEditModel::kLargestUndoableEdit), u'7');
  const std::vector<EditCase> cases = {
      {"a typing run is one step", u"", {Type(u"123"), Undo()}, u"", 0, 0, false, true},
      {"a caret move ends the run",
       u"",
       {Type(u"12"), MoveTo(0), Type(u"3"), Undo()},
       u"12",
       0,
       0,
       true,
       true},
      {"a paste breaks the run",
       u"",
       {Type(u"1"), Paste(u"45"), Type(u"6"), Undo(), Undo()},
       u"1",
       1,
       1,
       true,
       true},
      {"typing after a paste is its own step",
       u"",
       {Type(u"1"), Paste(u"45"), Type(u"67"), Undo()},
       u"145",
       3,
       3,
       true,
       true},
      {"backspaces are one step", u"12345", {Backspace(2), Undo()}, u"12345", 5, 5, false, true},
      {"deletes are one step", u"12345", {MoveTo(0), Delete(2), Undo()}, u"12345", 0, 0, false, true},
      {"a backspace after typing is a step of its own",
       u"",
       {Type(u"12"), Backspace(), Undo()},
       u"12",
       2,
       2,
       true,
       true},
      {"typing over a selection is one step, and its undo brings the selection back",
       u"20",
       {SelectAll(), Type(u"15"), Undo()},
       u"20",
       2,
       0,
       false,
       true},
      {"redo makes the step again", u"", {Type(u"12"), Undo(), Redo()}, u"12", 2, 2, true, false},
      {"a new edit clears redo", u"", {Type(u"1"), Undo(), Type(u"2")}, u"2", 1, 1, true, false},
      {"a run after redo starts a new step",
       u"",
       {Type(u"1"), Undo(), Redo(), Type(u"2"), Undo()},
       u"1",
       1,
       1,
       true,
       true},
      {"an input method's commit merges with typing",
       u"",
       {Type(u"1"), Commit(u"\uFF12"), Undo()},
       u"",
       0,
       0,
       false,
       true},
      {"the largest undoable edit keeps the history", u"1", {Paste(big), Undo()}, u"1", 1, 1, false, true},
      // A larger edit is the history's one step: what it replaced comes back.
      {"a larger edit is one step, the older ones gone",
       u"",
       {Type(u"1"), Paste(big + u"7"), Undo()},
       u"1",
       1,
       1,
       false,
       true},
      {"a larger paste over a value is undone, the value selected again",
       u"20",
       {SelectAll(), Paste(big + u"7"), Undo()},
       u"20",
       2,
       0,
       false,
       true},
      {"and redone",
       u"20",
       {SelectAll(), Paste(big + u"7"), Undo(), Redo()},
       big + u"7",
       10001,
       10001,
       true,
       false},
      {"and undone again",
       u"20",
       {SelectAll(), Paste(big + u"7"), Undo(), Redo(), Undo()},
       u"20",
       2,
       0,
       false,
       true},
      {"typing after it is a step of its own",
       u"20",
       {SelectAll(), Paste(big + u"7"), Type(u"5"), Undo(), Undo()},
       u"20",
       2,
       0,
       false,
       true},
      {"a larger delete is undone",
       big + u"77",
       {SelectAll(), Backspace(), Undo()},
       big + u"77",
       10002,
       0,
       false,
       true},
      {"a second larger edit keeps only its own step",
       u"1",
       {Paste(big + u"7"), Paste(big + u"8"), Undo(), Undo()},
       u"1" + big + u"7",
       10002,
       10002,
       false,
       true},
      {"backspace takes a whole surrogate pair", u"1\U0001F600", {Backspace()}, u"1", 1, 1, true, false},
      {"backspace takes one combining mark", u"e\u0301\u0323", {Backspace()}, u"e\u0301", 2, 2, true, false},
      {"delete takes the whole character",
       u"e\u0301\u0323"
       u"1",
       {MoveTo(0), Delete()},
       u"1",
       0,
       0,
       true,
       false},
      {"backspace at the start does nothing", u"12", {MoveTo(0), Backspace()}, u"12", 0, 0, false, false},
      {"undo with nothing to undo does nothing", u"12", {Undo()}, u"12", 2, 2, false, false},
  };
  for (const EditCase& c : cases) {
    LineEditModel model = Model(c.start);
    for (const Action& act : c.actions) act(model);
    EXPECT_EQ(model.text(), c.text) << c.name;
    EXPECT_EQ(model.cursor(), c.cursor) << c.name;
    EXPECT_EQ(model.anchor(), c.anchor) << c.name;
    EXPECT_EQ(model.canUndo(), c.canUndo) << c.name;
    EXPECT_EQ(model.canRedo(), c.canRedo) << c.name;
  }
}

// Each change is reported once, with what it removed and inserted, so that
// a screen reader hears of it.
TEST(LineEditModel, ReportsEachChange) {
  LineEditModel model = Model(u"20");
  model.takeChanges();
  model.selectAll();
  model.replaceSelection(u"1", EditKind::Typing);
  model.undo();
  const std::vector<orifice::edit::TextChange> changes = model.takeChanges();
  ASSERT_EQ(changes.size(), 2U);
  EXPECT_EQ(changes[0].position, 0);
  EXPECT_EQ(changes[0].removed, u"20");
  EXPECT_EQ(changes[0].inserted, u"1");
  EXPECT_EQ(changes[1].removed, u"1");
  EXPECT_EQ(changes[1].inserted, u"20");
  EXPECT_TRUE(model.takeChanges().empty());
}

// --- Input methods ------------------------------------------------------------------------

struct InputMethodCase {
  const char* name;
  std::u16string start;
  bool selectAll;
  InputMethodInput input;
  std::u16string text;
  Position cursor;
  Position anchor;
  std::u16string preedit;
  Position preeditCaret;
  bool caretHidden;
};

InputMethodInput Preedit(std::u16string preedit, std::optional<Position> caret = std::nullopt,
                         bool hidden = false) {
  InputMethodInput input;
  input.preedit = std::move(preedit);
  input.preeditCaret = caret;
  input.caretHidden = hidden;
  return input;
}

InputMethodInput CommitInput(std::u16string commit, Position replacementStart = 0,
                             Position replacementLength = 0) {
  InputMethodInput input;
  input.commit = std::move(commit);
  input.replacementStart = replacementStart;
  input.replacementLength = replacementLength;
  return input;
}

TEST(LineEditModel, InputMethodEvents) {
  InputMethodInput selecting = CommitInput(u"5");
  selecting.selection = InputMethodInput::Selection{0, 1};
  const std::vector<InputMethodCase> cases = {
      {"a preedit shows at the caret, its caret at its end", u"20", false, Preedit(u"yi"), u"20", 2, 2, u"yi",
       2, false},
      {"a preedit replaces the selection", u"20", true, Preedit(u"yi"), u"", 0, 0, u"yi", 2, false},
      {"a preedit's caret where the input method puts it", u"20", false, Preedit(u"yi", 1), u"20", 2, 2,
       u"yi", 1, false},
      {"a caret of length 0 is hidden", u"20", false, Preedit(u"yi", 0, true), u"20", 2, 2, u"yi", 0, true},
      {"a caret past the preedit stays at its end", u"20", false, Preedit(u"yi", 9), u"20", 2, 2, u"yi", 2,
       false},
      {"a commit of digits", u"20", false, CommitInput(u"15"), u"2015", 4, 4, u"", 0, false},
      {"a commit of a full-width digit over the selection", u"20", true, CommitInput(u"\uFF11"), u"\uFF11", 1,
       1, u"", 0, false},
      {"a commit replaces the stretch named before the caret", u"20", false, CommitInput(u"3", -1, 1), u"23",
       2, 2, u"", 0, false},
      {"a replacement past the text is clamped", u"20", false, CommitInput(u"3", 5, 9), u"203", 3, 3, u"", 0,
       false},
      {"a selection after the commit", u"20", false, selecting, u"205", 1, 0, u"", 0, false},
  };
  for (const InputMethodCase& c : cases) {
    LineEditModel model = Model(c.start);
    if (c.selectAll) model.selectAll();
    model.inputMethod(c.input);
    EXPECT_EQ(model.text(), c.text) << c.name;
    EXPECT_EQ(model.cursor(), c.cursor) << c.name;
    EXPECT_EQ(model.anchor(), c.anchor) << c.name;
    EXPECT_EQ(model.preedit(), c.preedit) << c.name;
    EXPECT_EQ(model.preeditCaret(), c.preeditCaret) << c.name;
    EXPECT_EQ(model.caretHidden(), c.caretHidden) << c.name;
  }
}

}  // namespace
