/*
 * Tests the check box bound to a controller parameter. Its checked state comes from the item's raw
 * value through a condition: masked bits, equal, not equal, below or above. Arriving data updates
 * the state without clicks or writes, while a user toggle calls OnClick and then writes
 * CheckedValue or UncheckedValue. Failure paths, resource loading, default construction and the
 * tick box's growth with its font are also checked. The fixture declares param before window, so
 * the item outlives the box that the window deletes.
 */
#include <gtest/gtest.h>

#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include "ControlTestSupport.h"
#include "components/controls/QorCheckBox.h"
#include "components/controls/Resizer.h"
#include "platform/Resource.h"

using namespace vzt;
using namespace vzt::test;

namespace {

// The condition kind and its operand, plus the values a toggle writes for checked and unchecked.
struct Condition {
  TCheckCondition condition;
  double conditionValue, checkedValue, uncheckedValue;
};

// A check box on a parameter that the fake controller holds, in a shown window.
class CheckBoxTest : public ::testing::Test {
 protected:
  // The item is bound and the condition set before the first data arrives, so Arrive sets the
  // first state through the condition. OnClick records the box state, the item's raw value and the
  // number of writes at the moment of the click.
  void Build(Condition c, int raw) {
    box = new TQorCheckBox(nullptr, &window);
    box->setText(QStringLiteral("CutOff"));
    box->resize(200, 24);
    box->CheckedValue = c.checkedValue;
    box->UncheckedValue = c.uncheckedValue;
    box->SetNumber(&param.item);
    box->SetCheckCondition(c.condition);
    box->SetConditionValue(c.conditionValue);
    box->OnClick = [this](Component*) {
      clicks.push_back({box->isChecked(), param.item.RawValue(), param.Writes()});
    };
    param.Arrive(raw);
    window.ShowActive();
  }
  // Clicks near the left edge, at mid-height of the 24-pixel box.
  void Toggle() { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, 12)); }

  struct ClickSeen {
    bool checked;
    int itemRaw;
    int writesSoFar;
    bool operator==(const ClickSeen&) const = default;
  };

  OnlineParameter param;
  TestWindow window;
  TQorCheckBox* box = nullptr;
  std::vector<ClickSeen> clicks;
};

struct StateCase {
  const char* name;
  Condition condition;
  int raw;
  bool checked;
};

std::ostream& operator<<(std::ostream& os, const StateCase& c) { return os << c.name; }

class CheckBoxStateTest : public CheckBoxTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(CheckBoxStateTest, TheStateFollowsTheConditionWithoutAClick) {
  const StateCase& c = GetParam();
  Build(c.condition, c.raw);
  EXPECT_EQ(box->isChecked(), c.checked);
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(param.Writes(), 0);
}

// Masked bit: 13 & 8 = 8 checks, 5 & 8 = 0 does not. For mask 12 and checked value 4, 4 & 12 and 5
// & 12 both give 4 and check, while 12 & 12 = 12 does not. MinorOf and GreaterOf are strict, so 90
// against 90 fails both.
INSTANTIATE_TEST_SUITE_P(Conditions, CheckBoxStateTest, ::testing::Values(
    StateCase{"masked bit set", {ccMaskedBit, 8, 8, 0}, 13, true},
    StateCase{"masked bit clear", {ccMaskedBit, 8, 8, 0}, 5, false},
    StateCase{"two-bit field 01 in 4", {ccMaskedBit, 12, 4, 0}, 4, true},
    StateCase{"two-bit field 01 in 5", {ccMaskedBit, 12, 4, 0}, 5, true},
    StateCase{"two-bit field 11", {ccMaskedBit, 12, 4, 0}, 12, false},
    StateCase{"default box nonzero", {ccNotEqualTo, 0, 1, 0}, 7, true},
    StateCase{"default box zero", {ccNotEqualTo, 0, 1, 0}, 0, false},
    StateCase{"equal", {ccEqualTo, 3, 1, 0}, 3, true},
    StateCase{"not equal", {ccEqualTo, 3, 1, 0}, 4, false},
    StateCase{"below", {ccMinorOf, 90, 60, 120}, 80, true},
    StateCase{"not below", {ccMinorOf, 90, 60, 120}, 90, false},
    StateCase{"above", {ccGreaterOf, 90, 1, 0}, 91, true},
    StateCase{"not above", {ccGreaterOf, 90, 1, 0}, 90, false}));

struct ToggleCase {
  const char* name;
  Condition condition;
  int raw;
  bool checkedAfter;
  int written;
};

std::ostream& operator<<(std::ostream& os, const ToggleCase& c) { return os << c.name; }

class CheckBoxToggleTest : public CheckBoxTest,
                           public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(CheckBoxToggleTest, AToggleWritesAtOnceAfterOnClick) {
  const ToggleCase& c = GetParam();
  Build(c.condition, c.raw);
  Toggle();
  EXPECT_EQ(param.Byte(), c.written);
  EXPECT_EQ(param.item.RawValue(), c.written);
  EXPECT_EQ(box->isChecked(), c.checkedAfter);
  // OnClick saw the new state while the item still held the old value.
  EXPECT_EQ(clicks, (std::vector<ClickSeen>{{c.checkedAfter, c.raw, 0}}));
}

// A bit write touches only the masked bits. 13 unchecked gives 13 & ~8 = 5, and 5 checked gives 5
// | 8 = 13. 13 checked with mask 12 keeps bit 1 and sets the field to 4, giving 5. The default box
// writes 1 or 0.
INSTANTIATE_TEST_SUITE_P(Toggles, CheckBoxToggleTest, ::testing::Values(
    ToggleCase{"unchecking clears the bit", {ccMaskedBit, 8, 8, 0}, 13, false, 5},
    ToggleCase{"checking sets the bit", {ccMaskedBit, 8, 8, 0}, 5, true, 13},
    ToggleCase{"checking sets a two-bit field to 01", {ccMaskedBit, 12, 4, 0}, 13, true, 5},
    ToggleCase{"default box checks to 1", {ccNotEqualTo, 0, 1, 0}, 0, true, 1},
    ToggleCase{"default box unchecks to 0", {ccNotEqualTo, 0, 1, 0}, 9, false, 0}));

// Space on the focused box toggles it like a click: 6 | 1 = 7.
TEST_F(CheckBoxTest, SpaceTogglesLikeTheMouse) {
  Build({ccMaskedBit, 1, 1, 0}, 6);
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Space);
  EXPECT_EQ(param.Byte(), 7);
  EXPECT_TRUE(box->isChecked());
}

TEST_F(CheckBoxTest, AComparisonBoxWritesPastTheLimitsAndRestoresThem) {
  // Engine speed in hundreds: 120 stands for 12000.
  param.Scale(100);
  // With scale 100, raw 80 reads 8000, below 9000, so the box starts checked. Unchecking writes
  // 12000, that is raw 120, above this max of 10000, yet it is written in both rounds and
  // DisableLimits ends as it began.
  param.item.SetMaxValue(10000);
  for (bool limitsOff : {false, true}) {
    SCOPED_TRACE(limitsOff);
    param.item.DisableLimits = limitsOff;
    // Deleting the previous box (null in the first round) before rebuilding leaves one box bound
    // to the item.
    delete box;
    clicks.clear();
    Build({ccMinorOf, 9000, 6000, 12000}, 80);
    ASSERT_TRUE(box->isChecked());
    Toggle();
    EXPECT_EQ(param.Byte(), 120);
    EXPECT_EQ(param.item.DisableLimits, limitsOff);
    EXPECT_FALSE(box->isChecked());
  }
}

// Unlike the comparison box, a masked write keeps the item's limits: 5 | 8 = 13 exceeds max 10.
TEST_F(CheckBoxTest, AMaskedWriteKeepsTheItemsLimits) {
  param.item.SetMaxValue(10);
  Build({ccMaskedBit, 8, 8, 0}, 5);
  Toggle();
  EXPECT_EQ(param.Byte(), 10);  // 13 clamped
}

TEST_F(CheckBoxTest, AFailedReadBeforeABitWriteWritesNothing) {
  Build({ccMaskedBit, 8, 8, 0}, 5);
  // A failed write leaves the item to be read again before the next bit write.
  param.link.fail_writes = true;
  // The write fails, so the item must be read again before the next bit write; with reads failing
  // too, the toggle writes nothing.
  param.item.SetData(5);
  param.link.fail_writes = false;
  param.link.fail_reads = true;
  const int writesBefore = param.Writes();
  Toggle();
  EXPECT_EQ(param.Writes(), writesBefore);
  EXPECT_TRUE(box->isChecked());  // stays toggled until the next data message
}

TEST_F(CheckBoxTest, ARefusedWriteBringsTheStateBack) {
  Build({ccMaskedBit, 8, 8, 0}, 5);
  // A read-only item refuses the write, and the box goes back to unchecked.
  param.item.ReadOnly = true;
  Toggle();
  EXPECT_EQ(param.Writes(), 0);
  EXPECT_FALSE(box->isChecked());
}

TEST_F(CheckBoxTest, DataMessagesNeverClickNorWrite) {
  Build({ccMaskedBit, 8, 8, 0}, 5);
  // Arriving data only re-evaluates the condition: the last raw value 13 checks the box. A packet
  // message with raw 4 clears it, since 4 & 8 = 0. Neither path calls OnClick or writes.
  for (int raw : {8, 0, 255, 13}) param.Arrive(raw);
  EXPECT_TRUE(box->isChecked());
  const int raw = 4;
  box->Perform(MSG_PACKET_ARRIVED, AsWParam(&raw), 0);
  EXPECT_FALSE(box->isChecked());
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(param.Writes(), 0);
}

TEST_F(CheckBoxTest, ChangingTheConditionReadsTheItemAgain) {
  Build({ccMaskedBit, 8, 8, 0}, 4);
  ASSERT_FALSE(box->isChecked());
  const int readsBefore = param.Reads();
  // Setting the condition value reads the item once more. With mask 4 and checked value 8, raw 4
  // stays unchecked. Once CheckedValue is 4, the masked test checks the box, and so does EqualTo
  // 4.
  box->SetConditionValue(4);
  EXPECT_EQ(param.Reads(), readsBefore + 1);
  box->CheckedValue = 4;
  box->SetCheckCondition(ccMaskedBit);
  EXPECT_TRUE(box->isChecked());
  box->SetCheckCondition(ccEqualTo);
  EXPECT_TRUE(box->isChecked());
  EXPECT_TRUE(clicks.empty());
}

TEST_F(CheckBoxTest, WithoutAnItemAToggleOnlyClicks) {
  Build({ccMaskedBit, 8, 8, 0}, 5);
  box->SetNumber(nullptr);
  // Without an item InitData still succeeds, and a toggle only calls OnClick.
  EXPECT_TRUE(box->InitData());
  Toggle();
  EXPECT_EQ(clicks.size(), 1u);
  EXPECT_EQ(param.Writes(), 0);
}

TEST_F(CheckBoxTest, AnItemThatGoesIsForgotten) {
  Build({ccNotEqualTo, 0, 1, 0}, 1);
  auto* item = new TQorNumber;
  box->SetNumber(item);
  // Deleting the bound item clears the box's Value, and a later toggle only calls OnClick.
  delete item;
  EXPECT_EQ(box->Value(), nullptr);
  Toggle();
  EXPECT_EQ(clicks.size(), 1u);
}

// CheckedValue comes last in the row, after Condition and ConditionValue, and the loaded box must
// still hold 8. The list {1, 3} is expected to load as the horizontal and move bits. Condition 5
// and the list {4} are refused.
TEST(CheckBoxResourceTest, CheckedValueIsReadAfterTheOrdinaryProperties) {
  Component root;
  const std::vector<ComponentRow> rows = {
      {"FlagConfigurazione", Create<TQorNumber>, {}},
      {"QorCheckBoxDef", Create<TQorCheckBox>,
       {{"Value", ComponentRef{"FlagConfigurazione"}},
        {"Condition", static_cast<long long>(ccMaskedBit)},
        {"ConditionValue", 8.0},
        {"UncheckedValue", 0LL},
        {"Caption", std::u16string(u"Imposta Default Fisso")},
        {"Resizer.ResizingBorder", 8LL},
        {"Resizer.ResizingMode", PropertyList{1, 3}},
        {"Resizer.GridDimension", 10LL},
        {"Resizer.FixDblClick", true},
        {"CheckedValue", 8.0}}},
  };
  EXPECT_TRUE(LoadResource(root, rows).empty());
  auto* box = dynamic_cast<TQorCheckBox*>(root.FindComponent("QorCheckBoxDef"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Condition(), ccMaskedBit);
  EXPECT_EQ(box->ConditionValue(), 8);
  EXPECT_EQ(box->CheckedValue, 8);
  EXPECT_EQ(box->text(), QStringLiteral("Imposta Default Fisso"));
  EXPECT_EQ(box->Resizer()->ResizingMode(), ResizingBit(raHorizontal) | ResizingBit(raMove));
  EXPECT_FALSE(box->SetProperty("Condition", 5LL));
  EXPECT_FALSE(box->SetProperty("Resizer.ResizingMode", PropertyList{4}));
}

// Default state: two-state, unchecked, NotEqualTo 0, writing 1 and 0, with a locked resizer.
TEST(CheckBoxConstructionTest, StartsUncheckedWithTwoStates) {
  TQorCheckBox box;
  EXPECT_FALSE(box.isChecked());
  EXPECT_FALSE(box.isTristate());
  EXPECT_EQ(box.Condition(), ccNotEqualTo);
  EXPECT_EQ(box.ConditionValue(), 0);
  EXPECT_EQ(box.CheckedValue, 1);
  EXPECT_EQ(box.UncheckedValue, 0);
  ASSERT_NE(box.Resizer(), nullptr);
  EXPECT_TRUE(box.Resizer()->Locked());
}

// On a window scaled for a large screen the tick box grows with its caption's font, and it
// still answers a click on it; at the ordinary size it keeps the style's own size.
TEST(CheckBoxScalingTest, TheTickBoxFollowsTheFont) {
  // Measures the tick box width that the style lays out for this box, from an option initialised
  // from it.
  auto indicatorSide = [](TQorCheckBox& box) {
    QStyleOptionButton option;
    option.initFrom(&box);
    return box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box).width();
  };
  TestWindow window;
  auto* box = new TQorCheckBox(nullptr, &window);
  box->setText(QStringLiteral("CutOff"));
  QFont font = box->font();
  font.setPixelSize(12);
  box->setFont(font);
  // At 12 pixels the tick box keeps the style's own indicator width.
  const int styled = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box);
  EXPECT_EQ(indicatorSide(*box), styled);

  font.setPixelSize(48);
  box->setFont(font);
  box->resize(box->sizeHint());
  window.ShowActive();
  const int large = indicatorSide(*box);
  // At 48 pixels it must reach three quarters of the font's ascent and more than twice the style
  // width, and the box must be at least that tall.
  EXPECT_GE(large, QFontMetrics(font).ascent() * 3 / 4);
  EXPECT_GT(large, 2 * styled);
  EXPECT_GE(box->height(), large);
  // Clicks two pixels inside the grown tick box's right edge, at mid-height, where the style-sized
  // box would not reach.
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(large - 2, box->height() / 2));
  EXPECT_TRUE(box->isChecked()) << "a click inside the larger tick box";
}

}  // namespace
