/*
 * Checks TQorLabel, a label bound to a data item that shows the item's user value as formatted
 * text or, in flag styles, as an on or off text in an on or off colour. The LiveLabelTest fixture
 * binds the label to a packet item whose custom conversion returns whatever Arrive stored, and
 * then sends MSG_DATA_CHANGED so the label reads it. Other tests cover the caption child label,
 * which labeled styles create and caption-less styles destroy. They also cover which kinds of item
 * the label accepts, how the binding clears when its item is deleted, the construction defaults,
 * and setting published properties by name from resource rows.
 */
#include <gtest/gtest.h>

#include <QTest>

#include <array>
#include <limits>

#include "ControlTestSupport.h"
#include "components/controls/ChildLabel.h"
#include "components/controls/QorLabel.h"
#include "components/controls/Resizer.h"
#include "components/data/TestItem.h"
#include "platform/Resource.h"

using namespace vzt;
using namespace vzt::test;

namespace {

// A live label on a packet item whose user value the test sets directly.
class LiveLabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The custom transformation lets OnConvertToUser supply the user value; the hook copies
    // `value`, so the label always sees what Arrive stored last.
    packet.SetTransformationType(ttCustom);
    packet.OnConvertToUser = [this](Component*, int, double& out) { out = value; };
    label = new TQorLabel(nullptr, &window);
    label->SetName("QorLabelGiri");
    // An x of 300 leaves room for the caption, which by default sits 80 pixels to the left at 220.
    label->SetBounds(300, 20, 80, 20);
    label->SetNumber(&packet);
    window.ShowActive();
  }
  // The value is stored before the notification, because the label reads it through the conversion
  // hook while handling the message; the reverse order would show the previous value.
  void Arrive(double v) {
    value = v;
    packet.NotifyData(MSG_DATA_CHANGED, AsWParam(&packet), 0);
  }
  // Status colours land in the palette's WindowText role, so that is where the tests read the font
  // colour.
  QColor FontColor() const { return label->palette().color(QPalette::WindowText); }

  // The packet is declared before the window, so the window and its label are destroyed first and
  // the label leaves the item's notification list while the item still exists.
  TQorPacketData packet;
  double value = 0;
  TestWindow window;
  TQorLabel* label = nullptr;
};

// `separator` is the decimal separator set for the case, and `shown` is the exact expected text.
struct FormatCase {
  char separator;
  const char* format;
  double value;
  const char* shown;
};

class LiveLabelFormatTest : public LiveLabelTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(LiveLabelFormatTest, ShowsTheValueByItsPattern) {
  const FormatCase& c = GetParam();
  SeparatorGuard guard(c.separator);
  label->SetDataFormat(QString::fromUtf8(c.format));
  Arrive(c.value);
  EXPECT_EQ(label->text().toStdString(), c.shown);
  // The numeric value is kept even when the text is "n.d.".
  EXPECT_EQ(label->ShownValue(), c.value);
}

// "0.00" pads or rounds to two decimals (1.234 gives 1,23), an empty pattern prints the general
// form (2,5), and "##0" rounds 87.6 to 88; the two special values give "n.d." under any pattern.
INSTANTIATE_TEST_SUITE_P(Patterns, LiveLabelFormatTest, ::testing::Values(
    FormatCase{',', "0.00 V", 2.5, "2,50 V"},
    FormatCase{'.', "0.00 V", 2.5, "2.50 V"},
    FormatCase{',', "0.00 V", 1.234, "1,23 V"},
    FormatCase{',', "", 2.5, "2,5"},
    FormatCase{'.', "", 2.5, "2.5"},
    FormatCase{',', "###0 RPM", 0, "0 RPM"},
    FormatCase{',', "###0 RPM", 2490, "2490 RPM"},
    FormatCase{',', "##0 \xC2\xB0" "C", 87.6, "88 \xC2\xB0" "C"},
    FormatCase{',', "###0 RPM", kZeroDenominator, "n.d."},
    FormatCase{'.', "0.00 V", kNotInTable, "n.d."},
    FormatCase{'.', "", kZeroDenominator, "n.d."}));

TEST_F(LiveLabelTest, APacketFromTheRefresherReachesTheLabel) {
  SeparatorGuard guard(',');
  TQorPacketData tps(nullptr, 0);
  tps.SetOffset(3);
  tps.SetTransformationType(ttFormula);
  // With offset 3, the raw byte is placed 4 past the offset; 128 × 5/255 ≈ 2.5098, which "0.00 V"
  // rounds to 2,51.
  tps.SetCoeffsList({5.0 / 255, 0, 0, 1});
  label->SetNumber(&tps);
  label->SetDataFormat(QStringLiteral("0.00 V"));
  std::array<unsigned char, 256> buffer{};
  buffer[4 + 3] = 128;
  tps.UpdateData(buffer.data());
  EXPECT_EQ(label->text(), QStringLiteral("2,51 V"));
}

TEST_F(LiveLabelTest, FlagStylesShowOneOfTwoTextsInOneOfTwoColours) {
  label->SetLabelStyle(lsFlag);
  // Index 1 is the on colour and index 2 the off colour, as the expectations below show.
  label->SetStatusColor(1, Qt::yellow);
  label->SetStatusColor(2, Qt::cyan);
  struct Case {
    double value;
    bool on;
  };
  // The cases fix the on boundary at 0.5, two negatives that fall on different sides, a huge
  // value, and NaN, which counts as off.
  for (Case c : {Case{0.4, false}, Case{0.5, true}, Case{-0.6, false}, Case{-1.5, true},
                 Case{1e12, true}, Case{std::numeric_limits<double>::quiet_NaN(), false}}) {
    SCOPED_TRACE(c.value);
    Arrive(c.value);
    EXPECT_EQ(label->State(), c.on);
    EXPECT_EQ(label->text(), c.on ? QStringLiteral("ON") : QStringLiteral("OFF"));
    EXPECT_EQ(FontColor(), c.on ? QColor(Qt::yellow) : QColor(Qt::cyan));
  }
}

TEST_F(LiveLabelTest, SettersTakeEffectAtOnce) {
  label->SetLabelStyle(lsLabeledFlag);
  // The state is still off, so setting the off text changes the shown text at once, before any
  // data arrives.
  label->SetStatusText(2, QStringLiteral("spento"));
  EXPECT_EQ(label->text(), QStringLiteral("spento"));
  label->SetStatusText(1, QStringLiteral("acceso"));
  label->SetState(true);
  EXPECT_EQ(label->text(), QStringLiteral("acceso"));
  label->SetStatusColor(1, Qt::red);
  EXPECT_EQ(FontColor(), QColor(Qt::red));
  // No value has arrived in this test, so the value style shows 0.
  label->SetLabelStyle(lsValue);
  EXPECT_EQ(label->text(), QStringLiteral("0"));
}

TEST_F(LiveLabelTest, AStyleWithoutCaptionDestroysItAndALabeledOneMakesANewOne) {
  TChildLabel* first = label->ChildLabel();
  ASSERT_NE(first, nullptr);
  first->SetCaption(QStringLiteral("Giri"));
  first->SetLabelSpacing(120);
  // Switching to a caption-less style destroys the caption, which also discards the caption and
  // spacing set above.
  label->SetLabelStyle(lsValue);
  EXPECT_EQ(label->ChildLabel(), nullptr);
  label->SetLabelStyle(lsFlag);
  EXPECT_EQ(label->ChildLabel(), nullptr);

  // The new caption starts from defaults, not from the destroyed one: left position, spacing 80,
  // and the label's own name as text; it is placed at 300 − 80.
  label->SetLabelStyle(lsLabeledValue);
  TChildLabel* fresh = label->ChildLabel();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->LabelPosition(), lpLeft);
  EXPECT_EQ(fresh->LabelSpacing(), 80);
  EXPECT_EQ(fresh->Caption(), QStringLiteral("QorLabelGiri"));
  EXPECT_EQ(fresh->parentWidget(), &window);
  EXPECT_TRUE(fresh->isVisible());
  EXPECT_EQ(fresh->x(), 300 - 80);
  EXPECT_EQ(fresh->FocusControl(), nullptr);
  // Moving between labeled styles keeps the same caption object.
  label->SetLabelStyle(lsLabeledFlag);
  EXPECT_EQ(label->ChildLabel(), fresh);
}

TEST_F(LiveLabelTest, OnlyPacketAndTableItemsAreTaken) {
  TQorNumber number;
  // A plain TQorNumber is refused and the previous binding stays.
  label->SetNumber(&number);
  EXPECT_EQ(label->Value(), &packet);
  TestItem table(nullptr, sdVector);
  label->SetNumber(&table);
  EXPECT_EQ(label->Value(), &table);
  // Binding alone does not refresh the text; only the later notification does, and a table item
  // shows TableText.
  EXPECT_EQ(label->text(), QStringLiteral("0"));  // binding alone shows nothing new
  table.NotifyData(MSG_DATA_CHANGED, AsWParam(&table), 0);
  EXPECT_EQ(label->text(), QStringLiteral("n.d."));
  // Rebinding removed the label from the packet's notification list.
  EXPECT_TRUE(packet.NotificationList().empty());
  label->SetNumber(nullptr);
  EXPECT_EQ(label->Value(), nullptr);
}

TEST_F(LiveLabelTest, KeepsTheLastValueAndForgetsAnItemThatGoes) {
  Arrive(12);
  auto* item = new TQorPacketData;
  // The label still shows 12 after its new item is deleted: the binding clears but the last text
  // stays.
  label->SetNumber(item);
  delete item;
  EXPECT_EQ(label->Value(), nullptr);
  EXPECT_EQ(label->text(), QStringLiteral("12"));
}

TEST_F(LiveLabelTest, HidingTheLabelHidesItsCaption) {
  label->hide();
  EXPECT_FALSE(label->ChildLabel()->isVisible());
  label->show();
  EXPECT_TRUE(label->ChildLabel()->isVisible());
}

TEST_F(LiveLabelTest, ARightAlignedLabelKeepsItsRightEdgeAsTheTextGrows) {
  label->SetTextAlignment(taRightJustify);
  Arrive(1);
  // After the text grows from "1" to "123456,75", the right edge stays put and the caption moves
  // with the label's left edge.
  const int right = label->x() + label->width();
  Arrive(123456.75);
  EXPECT_EQ(label->x() + label->width(), right);
  EXPECT_EQ(label->ChildLabel()->x(), label->x() - 80);
}

TEST(LiveLabelConstructionTest, StartsAsALabeledValueShowingZero) {
  TQorLabel label;
  EXPECT_EQ(label.text(), QStringLiteral("0"));
  EXPECT_EQ(label.Style(), lsLabeledValue);
  EXPECT_EQ(label.OnText(), QStringLiteral("ON"));
  EXPECT_EQ(label.OffText(), QStringLiteral("OFF"));
  EXPECT_EQ(label.TableText(), QStringLiteral("n.d."));
  EXPECT_EQ(label.OnColor(), label.palette().color(QPalette::WindowText));
  EXPECT_FALSE(label.State());
  EXPECT_TRUE(label.DataFormat().isEmpty());
  ASSERT_NE(label.ChildLabel(), nullptr);
  ASSERT_NE(label.Resizer(), nullptr);
  EXPECT_EQ(label.Resizer()->Control(), &label);
}

TEST(LiveLabelResourceTest, ThePanelsPropertiesAreSetByName) {
  SeparatorGuard guard(',');
  Component root;
  constexpr long long kWindowText = static_cast<long long>(0xFF000008u);
  const std::vector<ComponentRow> rows = {
      {"ValoreTemperatura", Create<TQorPacketData>, {}},
      {"QorLabelTemperatura", Create<TQorLabel>,
       {{"Value", ComponentRef{"ValoreTemperatura"}},
        {"ChildLabel.Caption", std::u16string(u"Temperatura")},
        {"ChildLabel.LabelSpacing", 200LL},
        {"DataFormat", std::u16string(u"##0 \u00B0C")},
        {"OnText", std::string("ON")},
        {"OffText", std::string("OFF")},
        {"OnColor", kWindowText},
        {"OffColor", 0x0000FFFFLL},
        {"Alignment", static_cast<long long>(taRightJustify)},
        {"Resizer.GridDimension", 10LL}}},
  };
  // LoadResource returns the errors it met, so an empty result means every row and property was
  // applied; dotted names set properties of the child label and resizer.
  EXPECT_TRUE(LoadResource(root, rows).empty());
  auto* label = dynamic_cast<TQorLabel*>(root.FindComponent("QorLabelTemperatura"));
  auto* item = dynamic_cast<TQorPacketData*>(root.FindComponent("ValoreTemperatura"));
  ASSERT_TRUE(label && item);
  EXPECT_EQ(label->Value(), item);
  EXPECT_EQ(label->ChildLabel()->Caption(), QStringLiteral("Temperatura"));
  EXPECT_EQ(label->OnColor(), label->palette().color(QPalette::WindowText));
  // Read as 0x00BBGGRR, 0x0000FFFF has red FF, green FF and blue 00.
  EXPECT_EQ(label->OffColor(), QColor(255, 255, 0));  // the toolkit's 0x00BBGGRR
  EXPECT_EQ(label->TextAlignment(), taRightJustify);
  item->InitData(87);
  EXPECT_EQ(label->text(), QString::fromUtf8("87 \xC2\xB0" "C"));

  // Each refused set returns false; a named colour such as "navy" is accepted and gives (0, 0,
  // 128).
  EXPECT_FALSE(label->SetProperty("Style", 4LL));
  EXPECT_FALSE(label->SetProperty("OnColor", std::string("no such colour")));
  EXPECT_FALSE(label->SetProperty("OnColor", 0x7F000000LL));
  EXPECT_TRUE(label->SetProperty("OffColor", std::string("navy")));
  EXPECT_EQ(label->OffColor(), QColor(0, 0, 128));
}

}  // namespace
