/*
 * Checks the two-way conversion between a data item's raw controller value and its user value,
 * using a TestItem configured through ItemSetup. Each parameterised suite builds an ItemSetup with
 * Formula, Tabled, Temperature, Limited, Masked, SignedItem or WordItem. Apply copies it onto a
 * fresh TestItem, and the suite then compares one conversion with its expected result. The formula
 * cases agree with (A·raw+B)/(C·raw+D) for coefficients {A,B,C,D} raw to user, and with its
 * inverse user to raw. Further tests cover precision rounding, malformed tables, custom and
 * unknown transformation kinds, merging a masked field into a re-read byte, external coefficients
 * and TLinearTransformation itself.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "TestItem.h"
#include "components/data/SerialData.h"
#include "components/data/Transformations.h"

using namespace vzt;
using vzt::test::RecordingListener;
using vzt::test::TestItem;

namespace {

// The coolant temperature table: ratio q falling with the temperature.
const std::vector<double> kTemperatureQ = {
    97.578, 67.65,  47.538, 33.831, 24.359, 17.753, 13.067,  9.7228, 7.3007,  5.5361,
    4.2332, 3.266,  2.5392, 1.9902, 1.5709, 1.2492, 1.0,     0.805,  0.65326, 0.5329,
    0.4371, 0.36,   0.299,  0.2493, 0.2088, 0.1757, 0.148,   0.1262, 0.1076,  0.09215,
    0.07922, 0.0683, 0.05924, 0.05153, 0.04492, 0.0392, 0.0343, 0.03018, 0.02665, 0.023594,
    0.0209, 0.0186, 0.0166, 0.01486, 0.01332, 0.01198, 0.01079, 0.00974};

// Builds the user column that pairs with kTemperatureQ. Running from -55 to 180 in steps of 5
// gives (180+55)/5+1 = 48 entries, the same count as the ratio table, so both columns handed to
// SetConversionTable have one length.
std::vector<double> TemperatureC() {
  std::vector<double> c;
  for (int t = -55; t <= 180; t += 5) c.push_back(t);
  return c;
}

// Describes one item's conversion settings. The defaults are no transformation, identity
// coefficients {1,0,0,1}, and one unsigned byte under the full 0xFF mask. Min and max are both 0,
// which NoLimitsWhenBothZero shows means no limits at all.
struct ItemSetup {
  TransformationType type = ttNone;
  std::vector<double> coeffs = {1, 0, 0, 1};
  double precision = 0;
  int mask = 0xFF;
  // Parallel table columns. They must have equal length, because Apply passes only the ECU
  // column's size.
  std::vector<double> ecu, user;
  double min = 0, max = 0;
  bool disableLimits = false;
  bool isSigned = false;
  int length = 1;
};

// Copies a setup onto the item. An ASSERT_TRUE failure returns only from this helper, and the
// calling test keeps running. The table is set only when one is given, so Tabled with empty
// columns leaves the item without a table, which the NoTable case relies on.
void Apply(TestItem& item, const ItemSetup& s) {
  item.SetDataLength(s.length);
  item.SetDataMask(s.mask);
  item.SetDataSigned(s.isSigned);
  item.SetTransformationType(s.type);
  ASSERT_TRUE(item.SetCoeffsList(s.coeffs));
  item.SetPrecision(s.precision);
  item.SetMaxValue(s.max);
  item.SetMinValue(s.min);
  item.DisableLimits = s.disableLimits;
  if (!s.ecu.empty())
    item.SetConversionTable(s.ecu.data(), s.user.data(), static_cast<int>(s.ecu.size()));
}

// The precision is the rounding step for the user value; 0 means no rounding, as PrecisionTest
// shows.
ItemSetup Formula(std::vector<double> coeffs, double precision) {
  ItemSetup s;
  s.type = ttFormula;
  s.coeffs = std::move(coeffs);
  s.precision = precision;
  return s;
}

ItemSetup Tabled(std::vector<double> ecu, std::vector<double> user) {
  ItemSetup s;
  s.type = ttTabled;
  s.ecu = std::move(ecu);
  s.user = std::move(user);
  return s;
}

// The formula turns the raw byte into the ratio looked up in kTemperatureQ. Raw 128 gives
// 640/(−640+1275) ≈ 1.008, which lies between the entries 1.2492 and 1.0 and rounds to 25 at
// precision 1. Raw 0 gives ratio 0, past the last entry, hence the extrapolated 226. Raw 255 gives
// a denominator of 1275−1275 = 0.
ItemSetup Temperature() {
  ItemSetup s;
  s.type = ttNonLinearTabled;
  s.coeffs = {5, 0, -5, 1275};
  s.precision = 1;
  s.ecu = kTemperatureQ;
  s.user = TemperatureC();
  return s;
}

// Limits clip only the user-to-raw direction (ClipsToMax), not raw to user
// (LimitsDoNotClipShownValues). Setting disable switches them off.
ItemSetup Limited(double min, double max, bool disable = false) {
  ItemSetup s;
  s.min = min;
  s.max = max;
  s.disableLimits = disable;
  return s;
}

// ------------------------------------------------------------ raw to user

struct ToUserCase {
  const char* name;
  ItemSetup setup;
  int raw;
  double user;
};

// Lets gtest print a failing parameter by its case name rather than its bytes.
void PrintTo(const ToUserCase& c, std::ostream* os) { *os << c.name; }

class ToUserTest : public ::testing::TestWithParam<ToUserCase> {};

TEST_P(ToUserTest, Converts) {
  const ToUserCase& c = GetParam();
  TestItem item;
  Apply(item, c.setup);
  EXPECT_DOUBLE_EQ(item.ConvertValueToUser(c.raw), c.user);
}

// The mask selects the field's bits and the divisor D scales them down. For example, raw 0x1B &
// 0x18 = 0x18 = 24, and 24/8 = 3.
ItemSetup Masked(int mask, std::vector<double> coeffs) {
  ItemSetup s = Formula(std::move(coeffs), 0);
  s.mask = mask;
  return s;
}

// The mask covers every byte of the item, so 0xFE in one byte and 0xFFFE in two bytes both read as
// −2 once sign-extended.
ItemSetup SignedItem(int length) {
  ItemSetup s;
  s.isSigned = true;
  s.length = length;
  s.mask = length == 2 ? 0xFFFF : 0xFF;
  return s;
}

// The last argument turns case names into test names, so each name must be a unique identifier.
// LambdaVoltage gives (4·101−4)/1000 = 0.4 and EngineSpeed gives 117000/39 = 3000, while raw 0
// makes the denominator 0. With duplicate ECU entries, the later user value wins. The mask alone
// cuts 0x1FE down to 0xFE.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToUserTest,
    ::testing::Values(
        ToUserCase{"LambdaVoltage", Formula({4, -4, 0, 1000}, 0.01), 101, 0.4},
        ToUserCase{"EngineSpeed", Formula({0, 117000, 1, 0}, 10), 39, 3000},
        ToUserCase{"EngineSpeedStanding", Formula({0, 117000, 1, 0}, 10), 0, kZeroDenominator},
        ToUserCase{"BitFieldThroughCoefficients", Masked(0x18, {1, 0, 0, 8}), 0x1B, 3},
        ToUserCase{"TableFirstEntry", Tabled({5, 133}, {0, 1}), 5, 0},
        ToUserCase{"TableSecondEntry", Tabled({5, 133}, {0, 1}), 133, 1},
        ToUserCase{"TableNoMatch", Tabled({5, 133}, {0, 1}), 7, kNotInTable},
        ToUserCase{"TableLastDuplicateWins", Tabled({5, 5}, {1, 2}), 5, 2},
        ToUserCase{"NoTable", Tabled({}, {}), 5, kNotInTable},
        ToUserCase{"TemperatureRoom", Temperature(), 128, 25},
        ToUserCase{"TemperatureExtrapolatedHot", Temperature(), 0, 226},
        ToUserCase{"TemperatureZeroDenominator", Temperature(), 255, kZeroDenominator},
        ToUserCase{"LimitsDoNotClipShownValues", Limited(0, 240), 250, 250},
        ToUserCase{"SignedByte", SignedItem(1), 0xFE, -2},
        ToUserCase{"SignedWord", SignedItem(2), 0xFFFE, -2},
        ToUserCase{"UnsignedMaskDropsHighBits", ItemSetup{}, 0x1FE, 0xFE}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ user to raw (no masking)

struct ToEcuCase {
  const char* name;
  ItemSetup setup;
  double user;
  int raw;
};

void PrintTo(const ToEcuCase& c, std::ostream* os) { *os << c.name; }

class ToEcuTest : public ::testing::TestWithParam<ToEcuCase> {};

TEST_P(ToEcuTest, Converts) {
  const ToEcuCase& c = GetParam();
  TestItem item;
  Apply(item, c.setup);
  // A null current value means nothing is merged with the controller's byte.
  EXPECT_EQ(item.ConvertValueToEcu(c.user, nullptr), c.raw);
}

// User values beyond the int range saturate at these bounds, with or without a formula.
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

// The inverse is raw = (D·u−B)/(A−C·u), so 0.4 gives 404/4 = 101 and 3000 gives −117000/−3000 =
// 39. For {2,0,1,0} at u = 2, A−C·u is 0. Without a transformation the value is truncated toward
// zero (2.7 → 2), whereas a formula rounds half away from zero (−2.5 → −3). For duplicate user
// entries the first ECU value wins, the opposite of the raw-to-user search.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToEcuTest,
    ::testing::Values(
        ToEcuCase{"LambdaVoltage", Formula({4, -4, 0, 1000}, 0.01), 0.4, 101},
        ToEcuCase{"EngineSpeed", Formula({0, 117000, 1, 0}, 10), 3000, 39},
        ToEcuCase{"FormulaZeroDenominator", Formula({2, 0, 1, 0}, 0), 2, kZeroDenominator},
        ToEcuCase{"TruncatesTowardZero", ItemSetup{}, 2.7, 2},
        ToEcuCase{"TruncatesNegativeTowardZero", ItemSetup{}, -2.7, -2},
        ToEcuCase{"ClipsToMax", Limited(0, 240), 300, 240},
        ToEcuCase{"ClipsToMin", Limited(10, 240), 3, 10},
        ToEcuCase{"NoLimitsWhenBothZero", Limited(0, 0), 300, 300},
        ToEcuCase{"DisabledLimits", Limited(0, 240, true), 300, 300},
        ToEcuCase{"TableExactMatch", Tabled({5, 133}, {0, 1}), 1, 133},
        ToEcuCase{"TableNoMatch", Tabled({5, 133}, {0, 1}), 0.5, kNotInTable},
        ToEcuCase{"TableFirstDuplicateWins", Tabled({3, 4}, {1, 1}), 1, 3},
        ToEcuCase{"TemperatureRoom", Temperature(), 25, 128},
        ToEcuCase{"SaturatesAboveIntRange", ItemSetup{}, 1e12, kIntMax},
        ToEcuCase{"SaturatesBelowIntRange", ItemSetup{}, -1e12, kIntMin},
        ToEcuCase{"FormulaSaturates", Formula({-1, 0, 0, -1e6}, 0), 1e6, kIntMax},
        ToEcuCase{"FormulaRoundsHalfAwayFromZero", Formula({1, 0, 0, 1}, 0), -2.5, -3}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ user to raw for a write

// A write keeps the raw value within what the item's bits hold; the plain conversion
// above does not, so the two differ only where the bits cannot hold the value.
struct HeldCase {
  const char* name;
  ItemSetup setup;
  double user;
  int raw;
  // Whether ConvertValueToHeldEcu must report that it pulled the value into the range the item's
  // bits can hold.
  bool clamped;
};

void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.name; }

class HeldEcuTest : public ::testing::TestWithParam<HeldCase> {};

TEST_P(HeldEcuTest, ConvertsWithinTheItemsBits) {
  const HeldCase& c = GetParam();
  TestItem item;
  Apply(item, c.setup);
  // Starts from the opposite of the expected flag, so the check proves the call actually wrote it.
  bool clamped = !c.clamped;
  EXPECT_EQ(item.ConvertValueToHeldEcu(c.user, nullptr, &clamped), c.raw);
  EXPECT_EQ(clamped, c.clamped);
  // No current value is passed in, so no re-read of the controller may take place.
  EXPECT_EQ(item.reloads, 0);
}

// A two-byte unsigned item, whose raw range tops out at 0xFFFF.
ItemSetup WordItem() {
  ItemSetup s;
  s.length = 2;
  s.mask = 0xFFFF;
  return s;
}

// In PeriodBelowTheByte, 117000/300 = 390 does not fit a byte and is held at 255. In
// BitFieldAboveItsBits, 5·8 = 40 exceeds the field's largest value 0x18 = 24. Error markers pass
// through unchanged, and the clamped flag stays false for them.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeldEcuTest,
    ::testing::Values(HeldCase{"WithinTheByte", ItemSetup{}, 200, 200, false},
                      HeldCase{"AboveTheByte", ItemSetup{}, 300, 255, true},
                      HeldCase{"BelowTheByte", ItemSetup{}, -3, 0, true},
                      HeldCase{"PeriodBelowTheByte", Formula({0, 117000, 1, 0}, 10), 300, 255, true},
                      HeldCase{"BitFieldAboveItsBits", Masked(0x18, {1, 0, 0, 8}), 5, 0x18, true},
                      HeldCase{"SignedByteAbove", SignedItem(1), 200, 127, true},
                      HeldCase{"SignedByteBelow", SignedItem(1), -300, -128, true},
                      HeldCase{"SignedByteWithin", SignedItem(1), -128, -128, false},
                      HeldCase{"WordAbove", WordItem(), 70000, 0xFFFF, true},
                      HeldCase{"ErrorResultStays", Formula({2, 0, 1, 0}, 0), 2, kZeroDenominator, false},
                      HeldCase{"NoTableMatchStays", Tabled({5, 133}, {0, 1}), 0.5, kNotInTable, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Bits 3-4 of controller_byte 0xA5 are clear. The held conversion therefore sets the whole field
// and gives 0xBD, while the plain one keeps only bit 3 of 40 and gives 0xAD.
TEST(Conversion, WriteClampsBeforeTheMergeInsteadOfWrapping) {
  TestItem item;
  Apply(item, Masked(0x18, {1, 0, 0, 8}));
  item.controller_byte = 0xA5;
  item.raw = 0;
  bool clamped = false;
  // 5 * 8 = 40 would keep only bit 3 under the mask and read back as 1.
  EXPECT_EQ(item.ConvertValueToHeldEcu(5, &item.raw, &clamped), (0xA5 & ~0x18) | 0x18);
  EXPECT_TRUE(clamped);
  EXPECT_EQ(item.ConvertValueToEcu(5, &item.raw), (0xA5 & ~0x18) | 0x08) << "the plain conversion";
}

// ------------------------------------------------------------ precision rounding

struct PrecisionCase {
  // The rounding step, the value the custom event delivers, and the expected rounded result.
  double precision, value, rounded;
};

void PrintTo(const PrecisionCase& c, std::ostream* os) { *os << c.value << " step " << c.precision; }

class PrecisionTest : public ::testing::TestWithParam<PrecisionCase> {};

// The custom event hands over the value unrounded, so only the step acts on it. At step 0.25, the
// tie 0.125 goes up to 0.25 and −0.125 goes up to 0. At step 10, 2995 becomes 3000 and 2994
// becomes 2990. Step 0 leaves the value as it is.
TEST_P(PrecisionTest, RoundsToNearestMultipleTiesUp) {
  TestItem item;
  item.SetTransformationType(ttCustom);
  const double value = GetParam().value;
  item.OnConvertToUser = [value](Component*, int, double& out) { out = value; };
  item.SetPrecision(GetParam().precision);
  EXPECT_DOUBLE_EQ(item.ConvertValueToUser(0), GetParam().rounded);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrecisionTest,
                         ::testing::Values(PrecisionCase{0.25, 0.125, 0.25},
                                           PrecisionCase{0.25, -0.125, 0},
                                           PrecisionCase{0.25, 0.1, 0},
                                           PrecisionCase{10, 2994, 2990},
                                           PrecisionCase{10, 2995, 3000},
                                           PrecisionCase{0, 1.23456, 1.23456}));

// A negative step is rejected, and the earlier step 0.5 stays in place.
TEST(Precision, NegativeStepIsIgnored) {
  TestItem item;
  item.SetPrecision(0.5);
  item.SetPrecision(-1);
  EXPECT_EQ(item.Precision(), 0.5);
}

// ------------------------------------------------------------ malformed tables

TEST(Conversion, UnusableInterpolationSegmentsGiveNotInTable) {
  // Interpolation needs at least two entries with distinct ends in the column being searched. Raw
  // to user searches the ECU column, and user to raw searches the user column.
  struct Case {
    const char* name;
    std::vector<double> ecu, user;
    bool ecuColumnUsable, userColumnUsable;
  };
  const Case cases[] = {{"one entry", {1.0}, {10.0}, false, false},
                        {"equal user ends", {1, 2}, {10, 10}, true, false},
                        {"equal ECU ends", {1, 1}, {10, 20}, false, true}};
  for (const Case& c : cases) {
    TestItem item;
    ItemSetup s;
    s.type = ttNonLinearTabled;
    s.ecu = c.ecu;
    s.user = c.user;
    Apply(item, s);
    // Only the column searched in each direction matters.
    EXPECT_EQ(item.ConvertValueToUser(1) == kNotInTable, !c.ecuColumnUsable) << c.name;
    EXPECT_EQ(item.ConvertValueToEcu(10, nullptr) == kNotInTable, !c.userColumnUsable) << c.name;
  }
}

// kNotInTable comes back unchanged despite a max of 240 and a partial mask. Reloads stays 0, so no
// re-read for a merge took place either.
TEST(Conversion, ErrorResultsAreNeitherLimitedNorMasked) {
  TestItem item;
  Apply(item, Tabled({5, 133}, {0, 1}));
  item.SetMaxValue(240);
  item.SetDataMask(0x18);
  item.SetTransformationType(ttTabled);
  EXPECT_EQ(item.ConvertValueToEcu(0.5, &item.raw), kNotInTable);
  EXPECT_EQ(item.reloads, 0);
}

// ------------------------------------------------------------ custom and unknown kinds

TEST(Conversion, CustomEventsDecideBothWays) {
  // A custom kind has no conversion of its own, so with no event assigned both directions give 0.
  // Once assigned, each event's out parameter is the result: 5·3 = 15 and 5/2.0 = 2.5.
  TestItem item;
  item.SetTransformationType(ttCustom);
  EXPECT_EQ(item.ConvertValueToEcu(5, nullptr), 0);  // unassigned: the result stays 0
  EXPECT_EQ(item.ConvertValueToUser(5), 0.0);
  item.OnConvertToEcu = [](Component*, double u, int& r) { r = static_cast<int>(u * 3); };
  item.OnConvertToUser = [](Component*, int r, double& u) { u = r / 2.0; };
  EXPECT_EQ(item.ConvertValueToEcu(5, nullptr), 15);
  EXPECT_EQ(item.ConvertValueToUser(5), 2.5);
}

// An unknown transformation kind gives 0 in both directions.
TEST(Conversion, UnknownTransformationGivesZero) {
  TestItem item;
  item.SetTransformationType(static_cast<TransformationType>(9));
  EXPECT_EQ(item.ConvertValueToEcu(5, nullptr), 0);
  EXPECT_EQ(item.ConvertValueToUser(5), 0.0);
}

// ------------------------------------------------------------ masking

class MaskingTest : public ::testing::Test {
 protected:
  // Sets up a field under 0x18 with divisor 8 and attaches a listener, to show that the re-read
  // behind a merge sends that listener nothing.
  void SetUp() override {
    Apply(item, Masked(0x18, {1, 0, 0, 8}));
    item.AddNotificationList(&listener);
    item.controller_byte = 0xA5;  // 1010 0101: bits 3-4 are 00
  }
  TestItem item;
  RecordingListener listener;
};

TEST_F(MaskingTest, MergesIntoFreshlyReadByteWithoutTellingListeners) {
  item.raw = 0;
  // 2·8 = 0x10 merged into the re-read 0xA5 gives 0xB5. The re-read is counted once, and
  // notifications are switched back on afterwards.
  EXPECT_EQ(item.ConvertValueToEcu(2, &item.raw), (0xA5 & ~0x18) | 0x10);
  EXPECT_EQ(item.reloads, 1);
  EXPECT_TRUE(listener.received.empty());
  EXPECT_TRUE(item.NotifyEnabled());
}

// When the re-read fails, the other bits of the passed value 0xFF are dropped, and only the
// field's own 0x10 is returned.
TEST_F(MaskingTest, FailedReReadKeepsOnlyOwnBits) {
  item.reload_succeeds = false;
  item.raw = 0xFF;
  EXPECT_EQ(item.ConvertValueToEcu(2, &item.raw), 0x10);
  EXPECT_TRUE(item.NotifyEnabled());
}

// Neither a null current value nor a full mask needs a merge, so no re-read takes place.
TEST_F(MaskingTest, NoMergeWithoutCurrentOrWithFullMask) {
  EXPECT_EQ(item.ConvertValueToEcu(2, nullptr), 16);
  item.SetDataMask(0xFF);
  item.SetCoeffsList({1, 0, 0, 1});
  EXPECT_EQ(item.ConvertValueToEcu(200, &item.raw), 200);
  EXPECT_EQ(item.reloads, 0);
}

// ------------------------------------------------------------ external coefficients

TEST(ExternalCoefficients, ReplaceOwnCoefficientsThroughTheirTransformation) {
  // External coefficient 1 replaces A, so with coefficient.raw 4 the identity formula becomes 4·10
  // = 40. A transformation on that slot doubles the coefficient to 8, giving 80. Setting CoeffD to
  // 0 makes that transformation fail, and the coefficient is then used as it stands.
  TestItem item, coefficient;
  coefficient.raw = 4;
  Apply(item, Formula({1, 0, 0, 1}, 0));
  item.SetExtCoeff(1, &coefficient);
  EXPECT_EQ(item.ConvertValueToUser(10), 40);

  TLinearTransformation doubling;
  doubling.CoeffA = 2;
  item.SetTransformation(1, &doubling);
  EXPECT_EQ(item.ConvertValueToUser(10), 80);

  // A failing transformation leaves the coefficient untransformed.
  doubling.CoeffD = 0;
  EXPECT_EQ(item.ConvertValueToUser(10), 40);
}

// A transformation on a slot with no external coefficient leaves the item's own A = 3 in use, so
// the result is 3·10 = 30.
TEST(ExternalCoefficients, TransformationWithoutCoefficientHasNoEffect) {
  TestItem item;
  Apply(item, Formula({3, 0, 0, 1}, 0));
  TLinearTransformation doubling;
  doubling.CoeffA = 2;
  item.SetTransformation(1, &doubling);
  EXPECT_EQ(item.reloads, 1);  // setting a transformation forces a re-read
  EXPECT_EQ(item.ConvertValueToUser(10), 30);
}

// SetExtCoeff rejects the item itself, a packet item and slot 5. Accepting a number adds the item
// to that number's notification list, and clearing the slot with null removes it again.
TEST(ExternalCoefficients, OnlyOtherNumbersAreTaken) {
  TestItem item, packet(nullptr, sdPacket), number;
  item.SetExtCoeff(2, &item);
  item.SetExtCoeff(2, &packet);
  EXPECT_EQ(item.GetExtCoeff(2), nullptr);
  item.SetExtCoeff(2, &number);
  EXPECT_EQ(item.GetExtCoeff(2), &number);
  EXPECT_EQ(number.NotificationList(), std::vector<Component*>{&item});
  item.SetExtCoeff(2, nullptr);
  EXPECT_TRUE(number.NotificationList().empty());
  item.SetExtCoeff(5, &number);
  EXPECT_TRUE(number.NotificationList().empty());
}

// Destroying a coefficient or a transformation clears the slot that refers to it. Destroying the
// dependent item takes it off the coefficient's notification list, so neither side is left
// pointing at a destroyed object.
TEST(ExternalCoefficients, DestroyedReferencesAreCleared) {
  TestItem item;
  {
    TestItem number;
    TLinearTransformation t;
    item.SetExtCoeff(3, &number);
    item.SetTransformation(3, &t);
  }
  EXPECT_EQ(item.GetExtCoeff(3), nullptr);
  EXPECT_EQ(item.GetTransformation(3), nullptr);
  {
    auto number = std::make_unique<TestItem>();
    auto dependent = std::make_unique<TestItem>();
    dependent->SetExtCoeff(1, number.get());
    dependent.reset();  // must leave the coefficient's list
    EXPECT_TRUE(number->NotificationList().empty());
  }
}

// ------------------------------------------------------------ linear transformation

TEST(LinearTransformation, TransformAndInverse) {
  // Transform and AntiTransform return 0 on success and nonzero on a zero denominator, leaving the
  // output untouched in that case, which is why r is preset to −1.
  TLinearTransformation t;
  t.SetCoeffs({4, -4, 0, 1000});
  double r = -1;
  ASSERT_EQ(t.Transform(101, &r), 0);
  EXPECT_DOUBLE_EQ(r, 0.4);
  ASSERT_EQ(t.AntiTransform(0.4, &r), 0);
  EXPECT_DOUBLE_EQ(r, 101);

  t.SetCoeffs({0, 117000, 1, 0});
  r = -1;
  EXPECT_NE(t.Transform(0, &r), 0);
  EXPECT_EQ(r, -1);
  t.SetCoeffs({2, 0, 1, 0});
  EXPECT_NE(t.AntiTransform(2, &r), 0);
  EXPECT_EQ(r, -1);
}

// A three-value Coeffs list is refused, and a four-value one is stored as given.
// IsQorTransformation is true for the transformation but false for a data item or null.
TEST(LinearTransformation, CoeffsListNeedsFourValues) {
  TLinearTransformation t;
  EXPECT_FALSE(t.SetProperty("Coeffs", PropertyList{1, 2, 3}));
  EXPECT_TRUE(t.SetProperty("Coeffs", PropertyList{1, 2, 3, 4}));
  EXPECT_EQ(t.Coeffs(), (PropertyList{1, 2, 3, 4}));
  EXPECT_TRUE(IsQorTransformation(&t));
  TestItem item;
  EXPECT_FALSE(IsQorTransformation(&item));
  EXPECT_FALSE(IsQorTransformation(nullptr));
}

}  // namespace
