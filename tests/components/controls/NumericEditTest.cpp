/*
 * Tests the numeric edit box through real key and focus events in an active window. Enter limits
 * the text to the lower and upper limits, rounds it to the precision step and keeps it as the last
 * value. The typing filter drops characters that the separator, the step or the limits forbid. Up,
 * Down and Enter move along next and previous chains, skipping numeric boxes that cannot take the
 * focus. OnKeyPress and OnKeyDown see keys at fixed points of that flow. Widgets are children of a
 * stack-held TestWindow, which deletes them, and limit indices and resource loading are checked
 * without a window.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "ControlTestSupport.h"
#include "components/controls/NumericEdit.h"
#include "components/controls/TypedKey.h"
#include "platform/NumberText.h"
#include "platform/Resource.h"

using namespace vzt;
using namespace vzt::test;

namespace {

// Holds only when some text is selected and the selection covers all of it, so an empty box never
// counts as selected.
bool WholeTextSelected(const QLineEdit& edit) {
  return edit.hasSelectedText() && edit.selectedText() == edit.text();
}

// One Enter scenario: the forced separator, the box's step, limits and DisableLimit, the text
// typed over the selected 12, and the text expected after Enter.
struct EnterCase {
  const char* name;
  char separator;
  double precision, min, max;
  bool disableLimit;
  const char* typed;
  const char* shown;
};

// Prints only the name, so each failing parameter is labelled by its case.
std::ostream& operator<<(std::ostream& os, const EnterCase& c) { return os << c.name; }

class NumericEnterTest : public ::testing::TestWithParam<EnterCase> {};

TEST_P(NumericEnterTest, EnterLimitsRoundsAndKeepsTheValue) {
  const EnterCase& c = GetParam();
  // The guard is built first and destroyed last, so the separator holds for the window, the box
  // and the whole test body.
  SeparatorGuard guard(c.separator);
  TestWindow window;
  auto* box = new TNumericEdit(nullptr, &window);
  box->SetPrecision(c.precision);
  // The upper limit goes first: in NumericLimitTest a lower limit of 10 is refused while the upper
  // one is still 0.
  box->SetMaxValue(c.max);
  box->SetMinValue(c.min);
  box->DisableLimit = c.disableLimit;
  // 12 is the last value that the NoNumber cases expect back, or 10 when the limits are -5 to 10.
  box->SetDouble(12);
  window.ShowActive();
  box->setFocus();
  // Gaining the focus selects all of 12, so the typed text replaces it rather than being appended.
  ASSERT_TRUE(WholeTextSelected(*box));

  // An empty typed string means clearing: Backspace deletes the selected 12.
  if (*c.typed == '\0')
    QTest::keyClick(box, Qt::Key_Backspace);
  else
    QTest::keyClicks(box, QString::fromUtf8(c.typed));
  QTest::keyClick(box, Qt::Key_Return);

  EXPECT_EQ(box->text().toStdString(), c.shown);
  // value_or(-1) keeps an unparsable expected text from throwing bad_optional_access and makes the
  // comparison fail instead.
  EXPECT_EQ(box->LastValue(), TextToFloat(c.shown).value_or(-1));
  EXPECT_TRUE(WholeTextSelected(*box));  // no next control: the text is selected
  EXPECT_TRUE(box->hasFocus());
}

// Traces: with step 0.01, 1,234 gives 1,23. With step 0.5, 0,25 lies halfway and goes up to 0,5,
// 0,2 is nearer 0 and 0,3 is nearer 0,5. Min and max both 0 leave the value unlimited, and step 0
// leaves 12345,678 unrounded.
INSTANTIATE_TEST_SUITE_P(LimitsAndSteps, NumericEnterTest, ::testing::Values(
    EnterCase{"above the upper limit", ',', 0.01, 0, 600, false, "700", "600"},
    EnterCase{"rounded to the step", ',', 0.01, 0, 600, false, "1,234", "1,23"},
    EnterCase{"halfway goes up", ',', 0.5, 0, 0, false, "0,25", "0,5"},
    EnterCase{"down to the nearer step", ',', 0.5, 0, 0, false, "0,2", "0"},
    EnterCase{"up to the nearer step", ',', 0.5, 0, 0, false, "0,3", "0,5"},
    EnterCase{"below the lower limit", ',', 0, -5, 10, false, "-8", "-5"},
    EnterCase{"no limits, no step", ',', 0, 0, 0, false, "12345,678", "12345,678"},
    EnterCase{"limits switched off", ',', 0, 0, 600, true, "-700", "-700"},
    EnterCase{"English separator", '.', 0.01, 0, 600, false, "1.234", "1.23"}));

// These cases show the typing filter. With step 1 no separator passes, so 2,5 reads 25. Only the
// forced separator passes, so the other mark is dropped. A second separator is dropped, so 1,2,3
// gives 1,23. A minus passes only while the lower limit is below zero or limits are off, and then
// only once.
INSTANTIATE_TEST_SUITE_P(Filter, NumericEnterTest, ::testing::Values(
    EnterCase{"whole step takes no separator", ',', 1, 0, 0, false, "2,5", "25"},
    EnterCase{"Italian settings drop the point", ',', 0.01, 0, 600, false, "1.5", "15"},
    EnterCase{"English settings drop the comma", '.', 0.01, 0, 600, false, "1,5", "15"},
    EnterCase{"one separator only", ',', 0.01, 0, 600, false, "1,2,3", "1,23"},
    EnterCase{"no minus above zero", ',', 0, 0, 600, false, "-5", "5"},
    EnterCase{"minus once with limits off", ',', 0, 0, 600, true, "--5", "-5"},
    EnterCase{"letters and plus dropped", ',', 0, 0, 0, false, "a+4 b", "4"}));

// With no number in the text, Enter puts back the last value rather than taking zero.
INSTANTIATE_TEST_SUITE_P(NoNumber, NumericEnterTest, ::testing::Values(
    EnterCase{"empty text", ',', 0.01, 0, 600, false, "", "12"},
    // the last value 12 was limited to 10 when it was set
    EnterCase{"minus alone", ',', 0, -5, 10, false, "-", "10"}));

// A chain of three numeric boxes in a shown window, the middle one hidden.
class NumericChainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    first = new TNumericEdit(nullptr, &window);
    middle = new TNumericEdit(nullptr, &window);
    last = new TNumericEdit(nullptr, &window);
    other = new QLineEdit(&window);
    first->SetNextControl(middle);
    middle->SetNextControl(last);
    last->SetPrevControl(middle);
    middle->SetPrevControl(first);
    window.ShowActive();
    // Hidden only after the window is active; the hidden middle box is what the chain must pass
    // over.
    middle->hide();
    first->setFocus();
  }

  TestWindow window;
  TNumericEdit* first = nullptr;
  TNumericEdit* middle = nullptr;
  TNumericEdit* last = nullptr;
  QLineEdit* other = nullptr;
};

TEST_F(NumericChainTest, TheChainSkipsNumericBoxesThatCannotTakeTheFocus) {
  // Down from first skips the hidden middle box and lands on last; Up from last skips it back to
  // first.
  QTest::keyClick(first, Qt::Key_Down);
  EXPECT_TRUE(last->hasFocus());
  QTest::keyClick(last, Qt::Key_Up);
  EXPECT_TRUE(first->hasFocus());
  QTest::keyClicks(first, QStringLiteral("5"));
  // Enter follows the same chain as Down, and the typed 5 is kept as typed.
  QTest::keyClick(first, Qt::Key_Return);
  EXPECT_TRUE(last->hasFocus());
  EXPECT_EQ(first->text(), QStringLiteral("5"));
}

TEST_F(NumericChainTest, UpWithoutPrevControlDoesNothingAndIsConsumed) {
  std::vector<int> keys;
  first->OnKeyDown = [&keys](Component*, int& key, Qt::KeyboardModifiers) { keys.push_back(key); };
  QTest::keyClick(first, Qt::Key_Up);
  EXPECT_TRUE(first->hasFocus());
  // The handler runs once and is handed 0, so Up was consumed before reaching the owner even with
  // no previous control.
  EXPECT_EQ(keys, std::vector<int>{0});
}

TEST_F(NumericChainTest, AnotherControlThatCannotTakeTheFocusEndsTheChain) {
  other->hide();
  // A hidden control that is not a numeric box is not passed through: the resolved next target is
  // null.
  first->SetNextControl(other);
  EXPECT_EQ(first->GetNextControl(), nullptr);
  QTest::keyClick(first, Qt::Key_Return);
  EXPECT_TRUE(first->hasFocus());  // never the window's tab order
  // With no target, Enter keeps the focus and selects the whole text.
  EXPECT_TRUE(WholeTextSelected(*first));
}

TEST_F(NumericChainTest, ALoopOfBoxesThatCannotTakeTheFocusHasNoTarget) {
  last->hide();
  // The hidden boxes now link only to each other. Resolving must stop rather than cycle, giving
  // null in both directions.
  last->SetNextControl(middle);  // first -> middle -> last -> middle -> ...
  EXPECT_EQ(first->GetNextControl(), nullptr);
  middle->SetPrevControl(last);
  last->SetPrevControl(middle);
  EXPECT_EQ(last->GetPrevControl(), nullptr);
  QTest::keyClick(first, Qt::Key_Down);
  EXPECT_TRUE(first->hasFocus());
  QTest::keyClick(first, Qt::Key_Return);
  EXPECT_TRUE(first->hasFocus());
  EXPECT_TRUE(WholeTextSelected(*first));
}

TEST_F(NumericChainTest, ALoopBackToAVisibleBoxEndsThere) {
  last->hide();
  // first goes to middle and last, both hidden, then back to first, so the resolved target is
  // first itself.
  last->SetNextControl(first);
  EXPECT_EQ(first->GetNextControl(), first);
}

// NextControlRef is the stored link and GetNextControl the resolved target; both are null after
// setting none. Deleting middle also clears last's stored previous link.
TEST_F(NumericChainTest, ReferencesClearWhenSetToNoneOrDestroyed) {
  first->SetNextControl(nullptr);
  EXPECT_EQ(first->NextControlRef(), nullptr);
  EXPECT_EQ(first->GetNextControl(), nullptr);
  delete middle;
  EXPECT_EQ(last->PrevControlRef(), nullptr);
}

// One numeric box holding 12 between two line edits of a shown window.
class NumericEditTest : public ::testing::Test {
 protected:
  // The limits are 0 to 600: the lower one keeps its default, which NumericLimitTest shows is 0.
  void SetUp() override {
    box = new TNumericEdit(nullptr, &window);
    after = new QLineEdit(&window);
    box->SetPrecision(0.01);
    box->SetMaxValue(600);
    box->SetDouble(12);
    window.ShowActive();
    box->setFocus();
  }

  // Declared before the window, so the separator is forced while the box is built and stays forced
  // until the window and its children are gone.
  SeparatorGuard italian{','};
  TestWindow window;
  TNumericEdit* box = nullptr;
  QLineEdit* after = nullptr;
};

// Strokes typed into the box holding 12 with the caret at `caret`.
struct KeyPressCase {
  const char* name;
  int caret;
  std::vector<Stroke> strokes;
  std::u16string seen;  // the characters OnKeyPress saw, in order
  const char* text;
};

std::ostream& operator<<(std::ostream& os, const KeyPressCase& c) { return os << c.name; }

class NumericKeyPressTest : public NumericEditTest,
                            public ::testing::WithParamInterface<KeyPressCase> {};

TEST_P(NumericKeyPressTest, SeesAcceptedCharactersAndEnter) {
  const KeyPressCase& c = GetParam();
  std::u16string seen;
  // Appends every character handed to OnKeyPress. Keys appear as characters: \b for Backspace, \r
  // for Enter.
  box->OnKeyPress = [&seen](Component*, char16_t& key) { seen += key; };
  // Placing the caret clears the selection that setFocus made, so the strokes insert at the caret
  // rather than replace 12.
  box->setCursorPosition(c.caret);
  Send(box, c.strokes);
  EXPECT_EQ(seen, c.seen);
  EXPECT_EQ(box->text().toStdString(), c.text);
}

// Rejected characters never reach OnKeyPress: the other separator, a minus with lower limit 0,
// letters, the blank and plus. Ctrl+V is not seen and leaves 12. Escape puts back 12. For Enter
// the hook sees \r. Inserting 00 at caret 2 gives 1200, which is limited to 600. Two Backspaces
// empty the text, and Enter then restores 12.
INSTANTIATE_TEST_SUITE_P(Cases, NumericKeyPressTest, ::testing::Values(
    KeyPressCase{"digit", 2, {'5'}, u"5", "125"},
    KeyPressCase{"separator", 2, {','}, u",", "12,"},
    KeyPressCase{"the other separator", 2, {'.'}, u"", "12"},
    KeyPressCase{"second separator", 2, {',', ','}, u",", "12,"},
    KeyPressCase{"backspace", 2, {Qt::Key_Backspace}, u"\b", "1"},
    KeyPressCase{"minus above zero", 0, {'-'}, u"", "12"},
    KeyPressCase{"letters blanks and plus", 2, {'a', ' ', '+'}, u"", "12"},
    KeyPressCase{"paste", 2, {Stroke(Qt::Key_V, Qt::ControlModifier)}, u"", "12"},
    KeyPressCase{"escape", 2, {'5', Qt::Key_Escape}, u"5", "12"},
    KeyPressCase{"enter", 2, {'5', Qt::Key_Return}, u"5\r", "125"},
    KeyPressCase{"enter that limits", 2, {'0', '0', Qt::Key_Enter}, u"00\r", "600"},
    KeyPressCase{"enter on an empty text", 2, {Qt::Key_Backspace, Qt::Key_Backspace,
                 Qt::Key_Return}, u"\b\b\r", "12"}));

// OnKeyPress gets \r after the text is normalised, with 12,346 rounded to 12,35, but while the box
// still has the focus. The focus then moves to the next control.
TEST_F(NumericEditTest, EnterReachesOnKeyPressNormalisedBeforeTheFocusMovesOn) {
  box->SetNextControl(after);
  QStringList textSeen;
  bool focusedThen = false;
  box->OnKeyPress = [&](Component*, char16_t& key) {
    if (key != kCarriageReturn) return;
    textSeen << box->text();
    focusedThen = box->hasFocus();
  };
  box->setCursorPosition(2);
  QTest::keyClicks(box, QStringLiteral(",346"));
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(textSeen, QStringList{QStringLiteral("12,35")});
  EXPECT_TRUE(focusedThen);
  EXPECT_TRUE(after->hasFocus());
}

// OnKeyPress runs before the character is inserted, so the text it sees lags by one. Changing 5 to
// 7 inserts 7, and setting 6 to 0 drops it. Trace: 12, then 127, then 127 again, ending as 1273.
TEST_F(NumericEditTest, OnKeyPressSeesACharacterBeforeTheTextAndMayChangeOrDropIt) {
  QStringList textSeen;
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

// Escape discards the typed 55, shows the last value 12 and selects it.
TEST_F(NumericEditTest, EscapeShowsTheLastValueSelected) {
  QTest::keyClicks(box, QStringLiteral("55"));
  QTest::keyClick(box, Qt::Key_Escape);
  EXPECT_EQ(box->text(), QStringLiteral("12"));
  EXPECT_TRUE(WholeTextSelected(*box));
}

// Leaving by Tab with Validation on puts back 12. With it off, the typed text is kept but limited
// and rounded: 700,456 becomes 600 and 3,456 becomes 3,46.
TEST_F(NumericEditTest, ValidationDecidesWhatLeavingDoes) {
  struct Case {
    bool validation;
    const char* typed;
    const char* shown;
  };
  for (Case c : {Case{true, "55", "12"}, Case{false, "55", "55"}, Case{false, "700,456", "600"},
                 Case{false, "3,456", "3,46"}}) {
    SCOPED_TRACE(c.typed);
    // Each round starts from 12 and takes the focus again, so the whole text is selected and
    // typing replaces it.
    box->SetDouble(12);
    box->Validation = c.validation;
    box->setFocus();
    QTest::keyClicks(box, QString::fromUtf8(c.typed));
    QTest::keyClick(box, Qt::Key_Tab);
    ASSERT_TRUE(after->hasFocus());
    EXPECT_EQ(box->text().toStdString(), c.shown);
  }
}

// Unlike OnKeyPress, OnKeyDown sees Enter while the text is still the raw 1,234; normalising to
// 1,23 happens afterwards.
TEST_F(NumericEditTest, TheOwnersKeyDownSeesEnterBeforeTheTextIsNormalised) {
  QStringList seen;
  box->OnKeyDown = [this, &seen](Component*, int& key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Return) seen << box->text();
  };
  QTest::keyClicks(box, QStringLiteral("1,234"));
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(seen, QStringList{QStringLiteral("1,234")});
  EXPECT_EQ(box->text(), QStringLiteral("1,23"));
}

// Gaining the focus normalises the text: 0042,5 becomes 42,5, and 42,5 becomes the last value. A
// text with no number, such as a lone minus, is then replaced by that last value.
TEST_F(NumericEditTest, EnteringNormalisesTheTextAndTakesItAsTheLastValue) {
  after->setFocus();
  box->setText(QStringLiteral("0042,5"));
  box->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(box->text(), QStringLiteral("42,5"));
  EXPECT_EQ(box->LastValue(), 42.5);
  after->setFocus();
  box->setText(QStringLiteral("-"));
  box->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(box->text(), QStringLiteral("42,5"));
}

// GetDouble returns the limited 600 but rewrites neither the text nor the last value.
TEST_F(NumericEditTest, ReadingTheValueChangesNothing) {
  QTest::keyClicks(box, QStringLiteral("700"));
  EXPECT_EQ(box->GetDouble(), 600);
  EXPECT_EQ(box->text(), QStringLiteral("700"));
  EXPECT_EQ(box->LastValue(), 12);
}

// SetDouble limits but does not round a limit: 1000 shows 600, though 600 is no multiple of 7. 100
// lies inside the limits and rounds to 14 × 7 = 98.
TEST_F(NumericEditTest, SetDoubleShowsALimitUnrounded) {
  box->SetPrecision(7);
  box->SetDouble(1000);
  EXPECT_EQ(box->text(), QStringLiteral("600"));
  box->SetDouble(100);
  EXPECT_EQ(box->text(), QStringLiteral("98"));
}

// Index 1 sets the upper limit and 2 the lower one. Trace: a lower 10 against an upper 0 is
// refused; after an upper 600, a lower 10 is taken; an upper 5 below the lower 10 is refused.
TEST(NumericLimitTest, ALimitThatWouldCrossTheOtherIsRefused) {
  TNumericEdit box;
  box.SetLimit(2, 10);
  EXPECT_EQ(box.MinValue(), 0);
  box.SetLimit(1, 600);
  box.SetLimit(2, 10);
  EXPECT_EQ(box.MinValue(), 10);
  box.SetLimit(1, 5);
  EXPECT_EQ(box.MaxValue(), 600);
  EXPECT_EQ(box.GetLimit(1), 600);
  EXPECT_EQ(box.GetLimit(2), 10);
  EXPECT_EQ(box.GetLimit(7), 10);  // any index but 1 reads the lower limit
}

// Every other index, including 0 and negatives, changes neither limit, whether the value is below
// or above them.
TEST(NumericLimitTest, AnIndexOtherThanOneOrTwoSetsNothing) {
  for (int index : {0, 3, 7, -1, -2}) {
    SCOPED_TRACE(index);
    TNumericEdit box;
    box.SetLimit(1, 600);
    box.SetLimit(2, 10);
    box.SetLimit(index, -3);
    box.SetLimit(index, 700);
    EXPECT_EQ(box.MinValue(), 10);
    EXPECT_EQ(box.MaxValue(), 600);
  }
}

// Rows are applied by property name, and the test expects LoadResource to report nothing.
// NextControl names a box from a later row and still resolves. DataIndex, which no row sets, reads
// -1.
TEST(NumericResourceTest, TheWaveDialogsBoxIsSetByName) {
  Component root;
  std::vector<std::string> keys;
  const TKeyEvent onKeyDown = [&keys](Component* sender, int& key, Qt::KeyboardModifiers) {
    // Records which component sent Enter, to show that the handler loaded by name is the one
    // called.
    if (key == Qt::Key_Return) keys.push_back(sender->Name());
  };
  const std::vector<ComponentRow> rows = {
      {"QorValueEditNVolteBasso", Create<TNumericEdit>, {}},
      {"NumericEditSondaSconnessa", Create<TNumericEdit>,
       {{"Text", std::string("0")},
        {"Precision", 0.01},
        {"MaxValue", 600LL},
        {"MinValue", 0LL},
        {"NextControl", ComponentRef{"QorValueEditNumeroOnde"}},
        {"PrevControl", ComponentRef{"QorValueEditNVolteBasso"}},
        {"VisibilityLevel", 90LL},
        {"DataCode", 5LL},
        {"OnKeyDown", MethodRef{"NumericEditSondaSconnessaKeyDown", onKeyDown}}}},
      {"QorValueEditNumeroOnde", Create<TNumericEdit>, {}},
  };
  EXPECT_TRUE(LoadResource(root, rows).empty());
  auto* box = dynamic_cast<TNumericEdit*>(root.FindComponent("NumericEditSondaSconnessa"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetPrecision(), 0.01);
  EXPECT_EQ(box->MaxValue(), 600);
  EXPECT_EQ(box->NextControlRef(), dynamic_cast<QWidget*>(root.FindComponent("QorValueEditNumeroOnde")));
  EXPECT_EQ(box->PrevControlRef(), dynamic_cast<QWidget*>(root.FindComponent("QorValueEditNVolteBasso")));
  EXPECT_EQ(box->VisibilityLevel(), 90);
  EXPECT_EQ(box->DataCode, 5);
  EXPECT_EQ(box->DataIndex, -1);
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(keys, std::vector<std::string>{"NumericEditSondaSconnessa"});

  // Setting 101 leaves VisibilityLevel at 90, and a method of another event type is refused for
  // OnKeyDown.
  box->SetProperty("VisibilityLevel", 101LL);
  EXPECT_FALSE(box->SetProperty("OnKeyDown", MethodRef{"wrong type", TNotifyEvent{}}));
  EXPECT_EQ(box->VisibilityLevel(), 90);
}

}  // namespace
