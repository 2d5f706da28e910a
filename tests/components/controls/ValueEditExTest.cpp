/*
 * Checks TValueEditEx, a numeric edit box bound to an item. It filters typed characters into a
 * well-formed number, commits on Enter, restores the item's value on failure or Escape, and moves
 * the focus along a NextControl/PrevControl chain. CountingEdit replaces the error sound with a
 * counter, so each failed commit can be asserted as exactly one sound. Most tests run in
 * ValueEditTest, where a bound box holding 12 has a second box chained after it and a plain edit
 * as the next tab stop; an OnlineParameter item records reads and writes and can be made to fail.
 * Further groups cover the OnKeyPress and OnKeyDown hooks, data and error messages with the
 * data-not-defined aspect, references that clear when their components are destroyed, construction
 * defaults, and published properties set by name.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include "ControlTestSupport.h"
#include "components/controls/ChildLabel.h"
#include "components/controls/Resizer.h"
#include "components/controls/ValueEditEx.h"
#include "platform/Resource.h"

using namespace vzt;
using namespace vzt::test;

namespace {

// The box with its error sound counted instead of played.
class CountingEdit : public TValueEditEx {
 public:
  using TValueEditEx::TValueEditEx;
  // Tests reset this before the keystroke they measure, so only that commit's sound is counted.
  int sounds = 0;

 protected:
  void ErrorSound() override { ++sounds; }
};

// Selecting everything first makes the typed text replace the old one through the box's filter. An
// empty text is sent as Backspace, because typing nothing would leave the old text selected but in
// place.
void Retype(QLineEdit& box, const QString& text) {
  box.selectAll();
  if (text.isEmpty())
    QTest::keyClick(&box, Qt::Key_Backspace);
  else
    QTest::keyClicks(&box, text);
}

// ---------------------------------------------------------------- the character filter

struct FilterCase {
  const char* name;
  char separator;
  // false leaves the box without an item, so only the unbound rules apply and the step and limits
  // below are ignored.
  bool bound;
  // Precision is the item's step: 1 refuses the separator, while 0 and 0.5 take it; a min and max
  // both 0 count as no limits.
  double precision, min, max;
  const char* before;
  // The caret or selection is set after the text, since setText moves the caret to the end.
  int selectionStart, selectionLength;  // length 0: only the caret there
  const char* typed;
  const char* expected;
};

// Gives gtest the case name when it prints a parameter.
std::ostream& operator<<(std::ostream& os, const FilterCase& c) { return os << c.name; }

class ValueEditFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(ValueEditFilterTest, LetsOnlyAWellFormedNumberBeTyped) {
  const FilterCase& c = GetParam();
  SeparatorGuard guard(c.separator);
  OnlineParameter param;
  param.item.SetPrecision(c.precision);
  param.item.SetMaxValue(c.max);
  param.item.SetMinValue(c.min);
  TestWindow window;
  auto* box = new CountingEdit(nullptr, &window);
  if (c.bound) box->SetNumber(&param.item);
  window.ShowActive();
  box->setFocus();
  box->setText(QString::fromUtf8(c.before));
  if (c.selectionLength > 0)
    box->setSelection(c.selectionStart, c.selectionLength);
  else
    box->setCursorPosition(c.selectionStart);

  // Each character goes through the box as a separate key event, so the filter judges it against
  // the text built so far.
  QTest::keyClicks(box, QString::fromUtf8(c.typed));

  EXPECT_EQ(box->text().toStdString(), c.expected);
  // Typing alone never writes to the item; only a commit does.
  EXPECT_EQ(param.Writes(), 0);
}

// For example, selecting ",5" in "1,5" (start 1, length 2) and typing ".7" replaces the selection
// with the separator and then adds 7, giving "1,7".
INSTANTIATE_TEST_SUITE_P(Separators, ValueEditFilterTest, ::testing::Values(
    FilterCase{"point becomes the Italian comma", ',', true, 0.1, 0, 100, "", 0, 0, "1.5", "1,5"},
    FilterCase{"second separator dropped", ',', true, 0.1, 0, 100, "1,5", 3, 0, ".", "1,5"},
    FilterCase{"separator over the selected one", ',', true, 0.1, 0, 100, "1,5", 1, 2, ".7", "1,7"},
    FilterCase{"comma becomes the English point", '.', true, 0.1, 0, 100, "", 0, 0, "1,5", "1.5"},
    FilterCase{"whole step takes no separator", ',', true, 1, 0, 100, "", 0, 0, "1,5", "15"},
    FilterCase{"no step takes one", ',', true, 0, 0, 100, "", 0, 0, "1.5", "1,5"},
    FilterCase{"half step takes one", ',', true, 0.5, 0, 100, "", 0, 0, "2.5", "2,5"},
    FilterCase{"unbound takes one", ',', false, 0, 0, 0, "", 0, 0, "1.5", "1,5"}));

// A minus is taken only at the start, only once, and only when the low limit is negative or there
// are no limits.
INSTANTIATE_TEST_SUITE_P(Minus, ValueEditFilterTest, ::testing::Values(
    FilterCase{"limits above zero refuse it", ',', true, 0, 0, 40, "", 0, 0, "-5", "5"},
    FilterCase{"negative low limit takes it", ',', true, 0, -10, 40, "", 0, 0, "-5", "-5"},
    FilterCase{"only at the start", ',', true, 0, -10, 40, "5", 1, 0, "-", "5"},
    FilterCase{"only once", ',', true, 0, -10, 40, "-5", 0, 0, "-", "-5"},
    FilterCase{"over the selected minus", ',', true, 0, -10, 40, "-5", 0, 2, "-", "-"},
    FilterCase{"no limits take it", ',', true, 0, 0, 0, "", 0, 0, "-3", "-3"},
    FilterCase{"unbound at the start", ',', false, 0, 0, 0, "5", 0, 0, "-", "-5"},
    FilterCase{"unbound not after a digit", ',', false, 0, 0, 0, "5", 1, 0, "-", "5"}));

INSTANTIATE_TEST_SUITE_P(Others, ValueEditFilterTest, ::testing::Values(
    FilterCase{"letters blanks and plus dropped", ',', true, 0, 0, 100, "", 0, 0, "a1 +2b", "12"},
    FilterCase{"backspace edits", ',', true, 0, 0, 100, "", 0, 0, "12\b3", "13"}));

TEST(ValueEditClipboardTest, ClipboardAndUndoShortcutsDoNothing) {
  TestWindow window;
  auto* box = new CountingEdit(nullptr, &window);
  auto* plain = new QLineEdit(&window);
  window.ShowActive();
  // The plain edit proves the paste shortcut works in this window, so the unchanged "45" below
  // shows that the box itself ignores paste, Shift+Insert, undo and cut.
  QApplication::clipboard()->setText(QStringLiteral("123"));
  // A plain edit of the same window pastes: the shortcut itself works here.
  plain->setFocus();
  QTest::keyClick(plain, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(plain->text(), QStringLiteral("123"));

  box->setFocus();
  box->setText(QStringLiteral("45"));
  box->setCursorPosition(2);
  QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
  QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
  box->selectAll();
  QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(box->text(), QStringLiteral("45"));
}

// ---------------------------------------------------------------- commit, escape, leaving

// A bound box between two others of a shown window; the item is limited to 0 ... 40 and
// holds 12.
class ValueEditTest : public ::testing::Test {
 protected:
  // The maximum is 40 and the minimum keeps its default. box leads to next through NextControl,
  // and next leads back through PrevControl. `after` is a plain edit that serves as the next tab
  // stop when next cannot take the focus. The value 12 arrives before the window is shown, so the
  // box holds it when it takes the focus.
  void SetUp() override {
    param.item.SetMaxValue(40);
    box = new CountingEdit(nullptr, &window);
    next = new CountingEdit(nullptr, &window);
    after = new QLineEdit(&window);
    box->SetBounds(600, 10, 96, 24);
    next->SetBounds(600, 50, 96, 24);
    after->setGeometry(600, 90, 96, 24);
    box->SetNumber(&param.item);
    box->SetNextControl(next);
    next->SetPrevControl(box);
    param.Arrive(12);
    window.ShowActive();
    box->setFocus();
  }

  bool WholeTextSelected(const QLineEdit& edit) const {
    // Both checks are needed, because an empty box would match an empty selection.
    return edit.hasSelectedText() && edit.selectedText() == edit.text();
  }

  // Members are destroyed in reverse order, so the window and its boxes go before the item, and
  // each box leaves the item's list while the item still exists.
  SeparatorGuard italian{','};
  OnlineParameter param;
  TestWindow window;
  CountingEdit* box = nullptr;
  CountingEdit* next = nullptr;
  QLineEdit* after = nullptr;
};

// ---------------------------------------------------------------- the owner's OnKeyPress

// Strokes typed into the box holding 12 with the caret at `caret`; the item takes -10 ... 40
// in steps of 0.1.
struct KeyPressCase {
  const char* name;
  int caret;
  std::vector<Stroke> strokes;
  std::u16string seen;  // the characters OnKeyPress saw, in order
  // The box's text after the strokes.
  const char* text;
};

std::ostream& operator<<(std::ostream& os, const KeyPressCase& c) { return os << c.name; }

class ValueEditKeyPressTest : public ValueEditTest,
                              public ::testing::WithParamInterface<KeyPressCase> {};

TEST_P(ValueEditKeyPressTest, SeesAcceptedCharactersOnlyNeverEnter) {
  const KeyPressCase& c = GetParam();
  // These widen the fixture's limits to −10 … 40 in steps of 0.1, so the minus and separator cases
  // can be taken.
  param.item.SetMinValue(-10);
  param.item.SetPrecision(0.1);
  std::u16string seen;
  box->OnKeyPress = [&seen](Component*, char16_t& key) { seen += key; };
  box->setCursorPosition(c.caret);
  Send(box, c.strokes);
  EXPECT_EQ(seen, c.seen);
  EXPECT_EQ(box->text().toStdString(), c.text);
}

// Enter and Escape are never passed to OnKeyPress. "125" committed is clamped to 40. Two
// Backspaces empty the box, so that Enter fails and the box shows 12 again.
INSTANTIATE_TEST_SUITE_P(Cases, ValueEditKeyPressTest, ::testing::Values(
    KeyPressCase{"digit", 2, {'5'}, u"5", "125"},
    KeyPressCase{"point arrives as the separator", 2, {'.'}, u",", "12,"},
    KeyPressCase{"second separator", 2, {',', '.'}, u",", "12,"},
    KeyPressCase{"backspace", 2, {Qt::Key_Backspace}, u"\b", "1"},
    KeyPressCase{"minus at the start", 0, {'-'}, u"-", "-12"},
    KeyPressCase{"minus after a digit", 1, {'-'}, u"", "12"},
    KeyPressCase{"letters blanks and plus", 2, {'a', ' ', '+'}, u"", "12"},
    KeyPressCase{"paste", 2, {Stroke(Qt::Key_V, Qt::ControlModifier)}, u"", "12"},
    KeyPressCase{"escape", 2, {'5', Qt::Key_Escape}, u"5", "12"},
    KeyPressCase{"enter that commits", 2, {'5', Qt::Key_Return}, u"5", "40"},
    KeyPressCase{"enter that fails", 2, {Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Enter},
                 u"\b\b", "12"}));

TEST_F(ValueEditTest, OnKeyPressSeesACharacterBeforeTheTextAndMayChangeOrDropIt) {
  QStringList textSeen;
  // The hook runs before the character enters the text. A '5' turned into '7' is inserted, and a
  // '6' set to 0 is dropped, so the text is still "127" when '3' arrives, giving "1273".
  box->OnKeyPress = [&](Component*, char16_t& key) {
    textSeen << box->text();
    if (key == u'5') key = u'7';
    if (key == u'6') key = 0;
  };
  box->setCursorPosition(2);
  QTest::keyClicks(box, QStringLiteral("563"));
  EXPECT_EQ(textSeen, (QStringList{QStringLiteral("12"), QStringLiteral("127"),
                                   QStringLiteral("127")}));
  EXPECT_EQ(box->text(), QStringLiteral("1273"));
}

TEST_F(ValueEditTest, AReadOnlyBoxRefusesTypingAndNeverWrites) {
  param.item.SetMinValue(-10);
  // With ReadOnly set, no stroke reaches OnKeyPress and none changes the text.
  ASSERT_TRUE(box->SetProperty("ReadOnly", true));
  std::u16string seen;
  box->OnKeyPress = [&seen](Component*, char16_t& key) { seen += key; };
  box->setCursorPosition(0);
  Send(box, {'-', '5', '.', Qt::Key_Backspace, Qt::Key_Delete});
  box->setCursorPosition(2);
  Send(box, {'5', Qt::Key_Backspace});
  EXPECT_EQ(box->text(), QStringLiteral("12"));
  EXPECT_EQ(seen, u"");

  box->setText(QStringLiteral("30"));
  // Enter on a read-only box behaves like a failed commit: one sound, the value back and selected,
  // and the focus kept.
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(param.Writes(), 0);
  EXPECT_EQ(box->sounds, 1);
  EXPECT_EQ(box->text(), QStringLiteral("12"));
  EXPECT_TRUE(WholeTextSelected(*box));
  EXPECT_TRUE(box->hasFocus());

  // With Validation off, leaving would normally write; here it still writes nothing and
  // AcquireValue reports false.
  box->Validation = false;
  box->setText(QStringLiteral("30"));
  QTest::keyClick(box, Qt::Key_Tab);
  ASSERT_FALSE(box->hasFocus());
  EXPECT_EQ(param.Writes(), 0);
  EXPECT_FALSE(box->AcquireValue());
}

TEST_F(ValueEditTest, ShowsTheValueThatArrivesInTheGeneralForm) {
  // With a scale of 0.1, raw 25 shows as 2,5; with a scale of 1, raw 150 shows as 150, in the
  // general form without a pattern.
  param.Scale(0.1);
  param.Arrive(25);
  EXPECT_EQ(box->text(), QStringLiteral("2,5"));
  param.Scale(1);
  param.Arrive(150);
  EXPECT_EQ(box->text(), QStringLiteral("150"));
}

TEST_F(ValueEditTest, EnterWritesTheClampedValueShowsItAndMovesOn) {
  // 100 is above the maximum of 40, so 40 is written and shown, and the focus moves to NextControl
  // with no sound.
  Retype(*box, QStringLiteral("100"));
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(param.Byte(), 40);
  EXPECT_EQ(box->text(), QStringLiteral("40"));
  EXPECT_TRUE(next->hasFocus());
  EXPECT_EQ(box->sounds, 0);
}

TEST_F(ValueEditTest, EnterOnAnEmptyBoxSoundsAndShowsTheValueSelected) {
  Retype(*box, QString());
  ASSERT_TRUE(box->text().isEmpty());
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(box->sounds, 1);
  EXPECT_EQ(box->text(), QStringLiteral("12"));
  EXPECT_TRUE(WholeTextSelected(*box));
  EXPECT_TRUE(box->hasFocus());
  EXPECT_EQ(param.Writes(), 0);
}

TEST_F(ValueEditTest, ARefusedOrFailedWriteSoundsAndKeepsTheFocus) {
  for (bool refused : {true, false}) {
    SCOPED_TRACE(refused ? "read-only item" : "failed transfer");
    // A read-only item refuses the write, and fail_writes makes the transfer itself fail; both end
    // the same way and leave the stored byte at 12.
    param.item.ReadOnly = refused;
    param.link.fail_writes = !refused;
    Retype(*box, QStringLiteral("30"));
    box->sounds = 0;
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(box->sounds, 1);
    EXPECT_EQ(box->text(), QStringLiteral("12"));
    EXPECT_TRUE(WholeTextSelected(*box));
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(param.Byte(), 12);
  }
}

TEST_F(ValueEditTest, EnterWithoutAnItemSoundsAndKeepsTheTypedText) {
  // Without an item, Enter cannot commit: it sounds and selects the typed text but does not
  // replace it.
  box->SetNumber(nullptr);
  Retype(*box, QStringLiteral("12,5"));
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(box->sounds, 1);
  EXPECT_EQ(box->text(), QStringLiteral("12,5"));
  EXPECT_TRUE(WholeTextSelected(*box));
  EXPECT_TRUE(box->hasFocus());
}

TEST_F(ValueEditTest, EnterFallsBackToTheNextTabStopWhenNextControlCannotTakeTheFocus) {
  // A hidden NextControl cannot take the focus, so the commit still writes 20 and the focus goes
  // to the next tab stop.
  next->hide();
  Retype(*box, QStringLiteral("20"));
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(param.Byte(), 20);
  EXPECT_TRUE(after->hasFocus());
}

TEST_F(ValueEditTest, EscapeShowsTheValueAgainSelected) {
  Retype(*box, QStringLiteral("30"));
  QTest::keyClick(box, Qt::Key_Escape);
  EXPECT_EQ(box->text(), QStringLiteral("12"));
  EXPECT_TRUE(WholeTextSelected(*box));
  EXPECT_EQ(param.Writes(), 0);
  EXPECT_TRUE(box->hasFocus());
}

// Up from next goes to its PrevControl, and entering the box selects the whole text.
TEST_F(ValueEditTest, EnteringSelectsTheWholeText) {
  next->setFocus();
  QTest::keyClick(next, Qt::Key_Up);
  EXPECT_TRUE(box->hasFocus());
  EXPECT_TRUE(WholeTextSelected(*box));
}

struct LeavingCase {
  bool validation;
  bool bound;
  const char* shown;
  int byte;
};

class ValueEditLeavingTest : public ValueEditTest,
                             public ::testing::WithParamInterface<LeavingCase> {};

TEST_P(ValueEditLeavingTest, ValidationDecidesWhatLeavingDoesWithUnconfirmedText) {
  const LeavingCase& c = GetParam();
  box->Validation = c.validation;
  if (!c.bound) box->SetNumber(nullptr);
  int exits = 0;
  box->OnExit = [&exits](Component*) { ++exits; };
  Retype(*box, QStringLiteral("30"));
  QTest::keyClick(box, Qt::Key_Tab);
  ASSERT_FALSE(box->hasFocus());
  EXPECT_EQ(box->text().toStdString(), c.shown);
  EXPECT_EQ(param.Byte(), c.byte);
  EXPECT_EQ(box->sounds, 0);
  EXPECT_EQ(exits, 1);
}

// Validation on discards unconfirmed text on leaving and shows the item's 12; off writes 30.
// Without an item, the text stays and nothing is written. No case sounds, and OnExit fires once
// each time.
INSTANTIATE_TEST_SUITE_P(Cases, ValueEditLeavingTest, ::testing::Values(
    LeavingCase{true, true, "12", 12},     // discarded
    LeavingCase{false, true, "30", 30},    // written
    LeavingCase{true, false, "30", 12},    // no item: kept, nothing written
    LeavingCase{false, false, "30", 12}));

TEST_F(ValueEditTest, ArrowsMoveAlongTheChainAndOnKeyDownSeesZero) {
  std::vector<int> keys;
  box->OnKeyDown = [&keys](Component*, int& key, Qt::KeyboardModifiers) { keys.push_back(key); };
  QTest::keyClick(box, Qt::Key_Down);
  EXPECT_TRUE(next->hasFocus());
  QTest::keyClick(next, Qt::Key_Up);
  EXPECT_TRUE(box->hasFocus());

  box->ArrowMoveFocus = false;
  QTest::keyClick(box, Qt::Key_Down);
  EXPECT_TRUE(box->hasFocus());
  // An arrow that moves the focus reaches OnKeyDown as 0; with ArrowMoveFocus off it arrives as
  // Key_Down. The Up went to next, which has no hook.
  EXPECT_EQ(keys, (std::vector<int>{0, Qt::Key_Down}));
}

TEST_F(ValueEditTest, UpWithoutPrevControlGoesToThePreviousTabStop) {
  QTest::keyClick(box, Qt::Key_Up);
  EXPECT_TRUE(after->hasFocus());  // Shift+Tab from the first stop wraps round
}

// Retyped but unconfirmed text survives another window becoming active: nothing is written or
// discarded.
TEST_F(ValueEditTest, LosingTheActiveWindowIsNotLeavingTheBox) {
  Retype(*box, QStringLiteral("30"));
  TestWindow other;
  other.ShowActive();
  EXPECT_EQ(box->text(), QStringLiteral("30"));
  EXPECT_EQ(param.Writes(), 0);
}

TEST(ValueEditWindowTest, OpeningTheWindowEntersTheFirstBoxAndSwitchingWindowsDoesNot) {
  TestWindow window;
  auto* box = new CountingEdit(nullptr, &window);
  int enters = 0, exits = 0;
  box->OnEnter = [&enters](Component*) { ++enters; };
  box->OnExit = [&exits](Component*) { ++exits; };
  // Showing the window gives the box the focus, which counts as one entry and selects the whole
  // text.
  window.ShowActive();
  ASSERT_TRUE(box->hasFocus());
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(box->selectedText(), box->text());
  {
    TestWindow other;
    other.ShowActive();
  }
  window.ShowActive();
  EXPECT_TRUE(box->hasFocus());
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(exits, 0);
}

// ---------------------------------------------------------------- data messages

TEST_F(ValueEditTest, InitDataReadsTheControllerAgain) {
  // The stored byte is changed behind the box's back, so only a fresh read can show 9, and
  // InitData makes exactly one.
  param.Byte() = 9;
  const int readsBefore = param.Reads();
  EXPECT_TRUE(box->InitData());
  EXPECT_EQ(box->text(), QStringLiteral("9"));
  EXPECT_EQ(param.Reads(), readsBefore + 1);
}

TEST_F(ValueEditTest, InitDataOfAFailedReadShowsTheKeptValue) {
  // A failed read returns false and the box shows the value the item still holds.
  param.link.fail_reads = true;
  EXPECT_FALSE(box->InitData());
  EXPECT_EQ(box->text(), QStringLiteral("12"));
}

TEST_F(ValueEditTest, APacketShowsTheRawValueItPointsTo) {
  const int raw = 25;
  const int readsBefore = param.Reads();
  // The packet message's wParam points at the raw value, which is taken and shown without a read.
  box->Perform(MSG_PACKET_ARRIVED, AsWParam(&raw), 0);
  EXPECT_EQ(box->text(), QStringLiteral("25"));
  EXPECT_EQ(param.item.RawValue(), 25);
  EXPECT_EQ(param.Reads(), readsBefore);
}

struct AspectCase {
  TDataDefinedAspect aspect;
  bool visibleWhileUndefined;
  bool enabledWhileUndefined;
};

class ValueEditAspectTest : public ValueEditTest,
                            public ::testing::WithParamInterface<AspectCase> {};

TEST_P(ValueEditAspectTest, DataNotDefinedChangesTheLookUntilDataArrives) {
  const AspectCase& c = GetParam();
  box->SetDataDefAspect(c.aspect);
  // A status word without 4 leaves the data defined; 4 makes it undefined, and MSG_DATA_CHANGED
  // defines it again. The caption label follows the box's visibility.
  box->Perform(MSG_COM_ERROR, AsWParam(&param.item), 1);  // other status words do nothing
  EXPECT_TRUE(box->isVisible());
  EXPECT_TRUE(box->DataDefined());

  box->Perform(MSG_COM_ERROR, AsWParam(&param.item), 4 | 1);
  EXPECT_FALSE(box->DataDefined());
  EXPECT_EQ(box->isVisible(), c.visibleWhileUndefined);
  EXPECT_EQ(box->EditLabel()->isVisible(), c.visibleWhileUndefined);
  EXPECT_EQ(box->isEnabled(), c.enabledWhileUndefined);

  box->Perform(MSG_DATA_CHANGED, AsWParam(&param.item), 0);
  EXPECT_TRUE(box->DataDefined());
  EXPECT_TRUE(box->isVisible());
  EXPECT_TRUE(box->EditLabel()->isVisible());
  EXPECT_TRUE(box->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Aspects, ValueEditAspectTest, ::testing::Values(
    AspectCase{ddNone, true, true},
    AspectCase{ddInvisible, false, true},
    AspectCase{ddDisabled, true, false}));

TEST_F(ValueEditTest, DataTheControllerDoesNotDefineHidesTheBoxOnRead) {
  box->SetDataDefAspect(ddInvisible);
  // Marking the item's address undefined makes the next read report undefined data, which under
  // ddInvisible hides the box and its caption.
  param.link.defined[static_cast<std::size_t>(param.address)] = false;
  box->InitData();
  EXPECT_FALSE(box->isVisible());
  EXPECT_FALSE(box->EditLabel()->isVisible());
}

TEST_F(ValueEditTest, DroppingTheAspectWhileUndefinedEnablesTheBoxAgain) {
  box->SetDataDefAspect(ddDisabled);
  box->Perform(MSG_COM_ERROR, AsWParam(&param.item), 4);
  ASSERT_FALSE(box->isEnabled());
  // Dropping the aspect restores the look at once, but the data stays undefined until data
  // arrives.
  box->SetDataDefAspect(ddNone);
  EXPECT_TRUE(box->isEnabled());
  EXPECT_FALSE(box->DataDefined());
  // Choosing an aspect again applies it to the data-defined state at once.
  box->SetDataDefAspect(ddInvisible);
  EXPECT_FALSE(box->isVisible());
}

// ---------------------------------------------------------------- references

TEST_F(ValueEditTest, RebindingMovesTheBoxToTheNewItemsList) {
  OnlineParameter other(101);
  // Rebinding takes the box off the old item's list, so values arriving there no longer reach it.
  box->SetNumber(&other.item);
  EXPECT_TRUE(param.item.NotificationList().empty());
  param.Arrive(33);
  EXPECT_EQ(box->text(), QStringLiteral("12"));
  other.Arrive(7);
  EXPECT_EQ(box->text(), QStringLiteral("7"));
}

TEST_F(ValueEditTest, ReferencesClearWhenTheirComponentsGo) {
  auto* item = new TQorNumber;
  box->SetNumber(item);
  // Deleting the item or the next box clears the reference held by this box; Enter then finds no
  // item, as in the unbound case.
  delete item;
  EXPECT_EQ(box->Value(), nullptr);
  delete next;
  EXPECT_EQ(box->NextControl(), nullptr);
  Retype(*box, QStringLiteral("5"));
  QTest::keyClick(box, Qt::Key_Return);  // no item: the sound, nothing else
  EXPECT_EQ(box->sounds, 1);
}

TEST_F(ValueEditTest, ADestroyedBoxLeavesItsItemsList) {
  delete box;
  EXPECT_TRUE(param.item.NotificationList().empty());
  // Nothing is left to notify, so this arrival must not reach the deleted box.
  param.Arrive(3);  // nobody to tell
}

// ---------------------------------------------------------------- construction and upkeep

TEST(ValueEditConstructionTest, StartsWithTheBaseSettings) {
  // A new box shows 0, is right-aligned and 96 pixels wide, has Validation and ArrowMoveFocus on,
  // has a caption whose focus control is the box, and has a locked resizer.
  TValueEditEx box;
  EXPECT_EQ(box.text(), QStringLiteral("0"));
  EXPECT_EQ(box.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  EXPECT_EQ(box.width(), 96);
  EXPECT_FALSE(box.AutoSize());
  EXPECT_TRUE(box.Validation);
  EXPECT_TRUE(box.ArrowMoveFocus);
  EXPECT_EQ(box.DataNotDefinedAspect(), ddNone);
  ASSERT_NE(box.EditLabel(), nullptr);
  EXPECT_EQ(box.EditLabel()->FocusControl(), &box);
  ASSERT_NE(box.Resizer(), nullptr);
  EXPECT_TRUE(box.Resizer()->Locked());
  EXPECT_EQ(box.Resizer()->Control(), &box);
}

TEST(ValueEditConstructionTest, AutoSizeFixesTheHeightToTheFont) {
  TValueEditEx box;
  // AutoSize pins the minimum and maximum height to the font's size hint, follows font changes,
  // and releases the minimum to 0 when turned off.
  box.SetAutoSize(true);
  EXPECT_EQ(box.minimumHeight(), box.maximumHeight());
  QFont big = box.font();
  big.setPixelSize(40);
  box.setFont(big);
  EXPECT_EQ(box.height(), box.sizeHint().height());
  EXPECT_EQ(box.minimumHeight(), box.height());
  box.SetAutoSize(false);
  EXPECT_EQ(box.minimumHeight(), 0);
}

TEST(ValueEditCaptionTest, TheCaptionLabelFollowsParentVisibilityAndBounds) {
  TestWindow window;
  auto* box = new TValueEditEx;
  box->SetParent(&window);
  box->EditLabel()->SetCaption(QStringLiteral("Numero Giri"));
  // The caption lives in the box's parent, 80 pixels to the left: 300 − 80 = 220. It follows a
  // move to 310 (230) and the box's hiding and showing.
  box->SetBounds(300, 40, 96, 24);
  window.ShowActive();
  TChildLabel* label = box->EditLabel();
  EXPECT_EQ(label->parentWidget(), &window);
  EXPECT_TRUE(label->isVisible());
  EXPECT_EQ(label->x(), 220);  // spacing 80 to the left

  box->move(310, 40);
  EXPECT_EQ(label->x(), 230);
  box->hide();
  EXPECT_FALSE(label->isVisible());
  box->show();
  EXPECT_TRUE(label->isVisible());
}

// ---------------------------------------------------------------- resource properties

TEST(ValueEditResourceTest, EveryPublishedPropertyIsSetByName) {
  Component root;
  // Edit1 refers to Edit2 before Edit2's row, so references are resolved by name across all rows.
  // EditLabel.Alignment 1 gives taRightJustify, and the caption's right edge is 586 − 530 = 56.
  // DataNotDefinedAspect 1 gives ddInvisible, and Alignment 0 gives taLeftJustify.
  const std::vector<ComponentRow> rows = {
      {"GiriPerCambio", Create<TQorNumber>, {{"ValueMax", 3000.0}}},
      {"Edit1", Create<TValueEditEx>,
       {{"Value", ComponentRef{"GiriPerCambio"}},
        {"NextControl", ComponentRef{"Edit2"}},
        {"PrevControl", ComponentRef{"Edit2"}},
        {"EditLabel.Caption", std::u16string(u"Numero Giri per Cambio")},
        {"EditLabel.LabelSpacing", 530LL},
        {"EditLabel.Alignment", 1LL},
        {"Resizer.ResizingBorder", 8LL},
        {"Resizer.GridDimension", 5LL},
        {"Validation", false},
        {"ArrowMoveFocus", false},
        {"DataNotDefinedAspect", 1LL},
        {"Alignment", 0LL},
        {"AutoSize", false},
        {"Left", 586LL},
        {"Top", 40LL},
        {"Text", std::string("7")}}},
      {"Edit2", Create<TValueEditEx>, {}},
  };
  const auto errors = LoadResource(root, rows);
  EXPECT_TRUE(errors.empty());
  auto* edit1 = dynamic_cast<TValueEditEx*>(root.FindComponent("Edit1"));
  auto* edit2 = dynamic_cast<TValueEditEx*>(root.FindComponent("Edit2"));
  auto* item = dynamic_cast<TQorNumber*>(root.FindComponent("GiriPerCambio"));
  ASSERT_TRUE(edit1 && edit2 && item);
  EXPECT_EQ(edit1->Value(), item);
  EXPECT_EQ(edit1->NextControl(), edit2);
  EXPECT_EQ(edit1->PrevControl(), edit2);
  EXPECT_EQ(edit1->EditLabel()->Caption(), QStringLiteral("Numero Giri per Cambio"));
  EXPECT_EQ(edit1->EditLabel()->LabelSpacing(), 530);
  EXPECT_EQ(edit1->EditLabel()->Alignment(), taRightJustify);
  EXPECT_EQ(edit1->EditLabel()->x() + edit1->EditLabel()->width(), 586 - 530);
  EXPECT_EQ(edit1->Resizer()->GridDimension(), 5);
  EXPECT_FALSE(edit1->Validation);
  EXPECT_FALSE(edit1->ArrowMoveFocus);
  EXPECT_EQ(edit1->DataNotDefinedAspect(), ddInvisible);
  EXPECT_EQ(edit1->TextAlignment(), taLeftJustify);
  EXPECT_EQ(edit1->pos(), QPoint(586, 40));
  // Loading ends with the item taking its default, which every bound box shows.
  EXPECT_EQ(edit1->text(), QStringLiteral("0"));

  // Destroying a control clears the references the other holds.
  delete edit2;
  EXPECT_EQ(edit1->NextControl(), nullptr);
  EXPECT_EQ(edit1->PrevControl(), nullptr);
}

TEST(ValueEditResourceTest, BadValuesAreRefused) {
  TValueEditEx box;
  TQorPacketData packet;
  // Refused are an aspect out of range, an integer for a boolean, a packet item as Value, an
  // unpublished child property, and unknown names; each failed set leaves the old value in place.
  EXPECT_FALSE(box.SetProperty("DataNotDefinedAspect", 3LL));
  EXPECT_FALSE(box.SetProperty("Validation", 1LL));
  EXPECT_FALSE(box.SetProperty("Value", static_cast<Component*>(&packet)));
  EXPECT_FALSE(box.SetProperty("EditLabel.Left", 5LL));
  EXPECT_FALSE(box.SetProperty("Resizer.NoSuchThing", 5LL));
  EXPECT_FALSE(box.SetProperty("NoSuchProperty", true));
  EXPECT_EQ(box.DataNotDefinedAspect(), ddNone);
  EXPECT_EQ(box.Value(), nullptr);
}

}  // namespace
