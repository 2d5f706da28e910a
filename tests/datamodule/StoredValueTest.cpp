// What a parameter writes for a value asked of it, kind by kind: a value beyond the limits
// becomes the limit, one within the limits that its bits cannot hold becomes the nearest
// they can, one the conversion cannot express is not written at all.

#include <gtest/gtest.h>

#include "DataModuleFixture.h"

using namespace vzt;
using vzt::test::DataModuleTest;

namespace {

constexpr unsigned char kBefore = 0xA5;  // what every byte of the controller held

struct StoreCase {
  const char* what;
  const char* item;
  int address;
  double requested;
  bool written;
  int byte;      // the controller's byte afterwards
  double shown;  // what the item reads back
  bool clampedToLimit;
  bool clampedToByte;
};

void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.what; }

class StoredValueTest : public DataModuleTest, public ::testing::WithParamInterface<StoreCase> {
 protected:
  void SetUp() override {
    link.memory.fill(kBefore);
    link.defined.fill(true);
    Online();
  }
};

TEST_P(StoredValueTest, RequestedValueToByteToShownValue) {
  const StoreCase& c = GetParam();
  TQorNumber& item = N(c.item);
  EXPECT_EQ(item.SetData(c.requested), c.written);
  EXPECT_EQ(link.memory[static_cast<std::size_t>(c.address)], c.byte);
  EXPECT_DOUBLE_EQ(item.GetDouble(), c.shown);
  const SetDataOutcome& outcome = item.LastSetData();
  EXPECT_EQ(outcome.requested, c.requested);
  EXPECT_EQ(outcome.written, c.written);
  EXPECT_EQ(outcome.clampedToLimit, c.clampedToLimit);
  EXPECT_EQ(outcome.clampedToByte, c.clampedToByte);
}

// Engine speeds are periods, byte = 117000 / rpm at the default ignition type; their
// shown values are rounded to 100 RPM.
INSTANTIATE_TEST_SUITE_P(
    Kinds, StoredValueTest,
    ::testing::Values(
        StoreCase{"PeriodBelowWhatTheByteHolds", "GiriSbananata", 213, 300, true, 255, 500, false, true},
        StoreCase{"PeriodJustWithinTheByte", "GiriSbananata", 213, 460, true, 254, 500, false, false},
        StoreCase{"PeriodBeyondTheLimit", "GiriCutOff", 204, 9000, true, 15, 7800, true, false},
        StoreCase{"PeriodOfZeroIsNotWritten", "GiriSbananata", 213, 0, false, kBefore, 700, false, false},
        StoreCase{"BitFieldBeyondItsBits", "TipoCambio", 163, 5, true, (kBefore & ~0x18) | 0x18, 3, false,
                  true},
        StoreCase{"BitFieldWithinItsBits", "TipoCambio", 163, 2, true, (kBefore & ~0x18) | 0x10, 2, false,
                  false},
        StoreCase{"LowBitsBeyondTheirBits", "TipoAccensione", 163, 9, true, (kBefore & ~0x07) | 0x07, 7,
                  false, true},
        StoreCase{"ByteAboveItsRange", "FlagConfigurazione", 162, 300, true, 255, 255, false, true},
        StoreCase{"ByteBelowItsRange", "FlagConfigurazione", 162, -4, true, 0, 0, false, true},
        StoreCase{"CustomBeyondTheByte", "FlagConfigurazione3", 165, 300, true, 255, 255 ^ 0x10, false,
                  true},
        StoreCase{"ByteBeyondTheLimit", "MaxAperturaAttuatore", 207, 300, true, 240, 240, true, false},
        StoreCase{"FormulaExact", "TempoSovrapposizione", 216, 0.4, true, 101, 0.4, false, false},
        StoreCase{"FormulaRoundedToTheStep", "TempoSovrapposizione", 216, 0.403, true, 102, 0.4, false,
                  false},
        StoreCase{"TableWithoutTheValueIsNotWritten", "TipoCommutatore", 226, 0.5, false, kBefore,
                  -10000001, false, false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(DataModuleTest, ReadOnlyParameterWritesNothingAndSaysSo) {
  Online();
  TQorNumber& item = N("GiriCutOff");
  item.ReadOnly = true;
  EXPECT_FALSE(item.SetData(300));
  EXPECT_EQ(link.Count("WriteByAddress"), 0);
  EXPECT_FALSE(item.LastSetData().written);
  EXPECT_EQ(item.LastSetData().requested, 300);
}

}  // namespace
