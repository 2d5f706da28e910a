// The probe-disconnected time of the built wave: the typed text, the controller's two bytes
// that hold it, and the text it is shown as again.

#include <gtest/gtest.h>

#include <climits>
#include <sstream>

#include "DataModuleFixture.h"
#include "datamodule/DisconnectedTime.h"
#include "platform/NumberText.h"

using namespace vzt;

namespace {

using W = DisconnectedTimeWrite;

// What the dialog does with its text: a text that is no number is 0.
std::vector<W> WritesForTyped(std::string_view text) {
  return DisconnectedTimeWrites(ParseDisconnectedHundredths(text).value_or(0));
}

struct Bytes {
  int periods = 0, ticks = 0;
  bool operator==(const Bytes&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Bytes& b) { return os << "R " << b.periods << " V " << b.ticks; }

// The bytes as the controller holds them once every write has landed.
Bytes AfterWrites(const std::vector<W>& writes) {
  Bytes b;
  for (const W& w : writes) (w.byte == W::Periods ? b.periods : b.ticks) = w.value;
  return b;
}

class DisconnectedTimeTextTest : public ::testing::Test {
 protected:
  DisconnectedTimeTextTest() { SetDecimalSeparator('.'); }
  ~DisconnectedTimeTextTest() override { SetDecimalSeparator('\0'); }
};

// ------------------------------------------------------------ typed text to writes

struct TypedCase {
  const char* typed;
  std::vector<W> writes;
};

TEST(DisconnectedTimeWritesTest, TypedTextSplitsIntoWholePeriodsAndTicks) {
  const std::vector<W> nothing = {{W::Periods, 0}, {W::Ticks, 0}};
  const std::vector<W> cut = {{W::Periods, kMaxWholePeriods}, {W::Ticks, 0}};
  const TypedCase cases[] = {
      {"0", nothing},
      {"1", {{W::Periods, 0}, {W::Ticks, 50}, {W::Periods, 1}}},
      {"1.5", {{W::Periods, 0}, {W::Ticks, 75}, {W::Periods, 1}}},
      {"1,5", {{W::Periods, 0}, {W::Ticks, 75}, {W::Periods, 1}}},
      {"6", {{W::Periods, 1}, {W::Ticks, 44}, {W::Periods, 2}}},
      {"10", {{W::Periods, 1}, {W::Ticks, 244}, {W::Periods, 2}}},
      {"11", {{W::Periods, 2}, {W::Ticks, 38}, {W::Periods, 3}}},
      {"12.24", {{W::Periods, 2}, {W::Ticks, 100}, {W::Periods, 3}}},
      // Whole periods only: the last period is a whole one, so R is written once.
      {"5.12", {{W::Periods, 1}, {W::Ticks, 0}}},
      {"128", {{W::Periods, 25}, {W::Ticks, 0}}},
      {"0.06", {{W::Periods, 0}, {W::Ticks, 3}, {W::Periods, 1}}},
      {"0.3", {{W::Periods, 0}, {W::Ticks, 15}, {W::Periods, 1}}},
      // An odd hundredth is half a tick, which is dropped.
      {"0.03", {{W::Periods, 0}, {W::Ticks, 1}, {W::Periods, 1}}},
      // The third decimal is cut, leaving less than a tick.
      {"0.015", nothing},
      {"599.04", {{W::Periods, kMaxWholePeriods}, {W::Ticks, 0}}},
      {"604.14", {{W::Periods, kMaxWholePeriods}, {W::Ticks, 255}, {W::Periods, kMaxWholePeriods + 1}}},
      // 118 whole periods is already one too many.
      {"604.16", cut},
      {"605", cut},
      {"1e30", cut},
      {"123456789012345678901234567890", cut},
      {"-3", nothing},
      {"abc", nothing},
      {"", nothing},
  };
  for (const TypedCase& c : cases) EXPECT_EQ(WritesForTyped(c.typed), c.writes) << '"' << c.typed << '"';
}

TEST(DisconnectedTimeWritesTest, NegativeAndExtremeHundredthsStayInTheBytes) {
  EXPECT_EQ(DisconnectedTimeWrites(LLONG_MIN), (std::vector<W>{{W::Periods, 0}, {W::Ticks, 0}}));
  EXPECT_EQ(DisconnectedTimeWrites(LLONG_MAX), (std::vector<W>{{W::Periods, kMaxWholePeriods}, {W::Ticks, 0}}));
}

// ------------------------------------------------------------ reading the text

struct ParseCase {
  const char* text;
  std::optional<long long> hundredths;
};

TEST(DisconnectedTimeParseTest, TextIsReadExactlyInHundredths) {
  const ParseCase cases[] = {
      {"12.24", 1224},
      {"12,24", 1224},
      {"  7,25\t", 725},
      {"+5", 500},
      {"-0", 0},
      {"-3", -300},
      {"1.", 100},
      {".5", 50},
      {"0.019", 1},
      {"-0.019", -1},
      {"1.2e1", 1200},
      {"1239E-1", 12390},
      {"9.99999e1", 9999},
      {"5e-3", 0},
      {"1e-999999999999", 0},
      {"0e999999999999", 0},
      {"1e999999999999", LLONG_MAX},
      {"-1e30", -LLONG_MAX},
      {"92233720368547758.07", LLONG_MAX},
      {"92233720368547758.08", LLONG_MAX},
      {"", std::nullopt},
      {" ", std::nullopt},
      {"abc", std::nullopt},
      {".", std::nullopt},
      {"-", std::nullopt},
      {"1 2", std::nullopt},
      {"1.2.3", std::nullopt},
      {"1,2.3", std::nullopt},
      {"--1", std::nullopt},
      {"1e", std::nullopt},
      {"1e+", std::nullopt},
      {"e5", std::nullopt},
      {"5s", std::nullopt},
  };
  for (const ParseCase& c : cases)
    EXPECT_EQ(ParseDisconnectedHundredths(c.text), c.hundredths) << '"' << c.text << '"';
}

// ------------------------------------------------------------ bytes to shown text

struct ShownCase {
  Bytes bytes;
  const char* shown;
};

TEST_F(DisconnectedTimeTextTest, BytesShowTheirTimeToTheHundredth) {
  const ShownCase cases[] = {
      {{0, 0}, "0"},
      {{1, 0}, "5.12"},
      {{1, 3}, "0.06"},
      {{1, 5}, "0.1"},
      {{1, 75}, "1.5"},
      {{2, 50}, "6.12"},
      {{3, 100}, "12.24"},
      {{25, 0}, "128"},
      {{117, 0}, "599.04"},
      {{118, 0}, "604.16"},
      {{118, 255}, "604.14"},
      {{255, 255}, "1305.58"},  // beyond what is written, by the same formula
      {{0, 50}, "-4.12"},       // a last period without the one before it
  };
  for (const ShownCase& c : cases)
    EXPECT_EQ(DisconnectedTimeText(DisconnectedHundredths(c.bytes.periods, c.bytes.ticks)), c.shown) << c.bytes;
}

TEST_F(DisconnectedTimeTextTest, ShownTextUsesTheRegionalSeparator) {
  SetDecimalSeparator(',');
  EXPECT_EQ(DisconnectedTimeText(1224), "12,24");
  EXPECT_EQ(DisconnectedTimeText(150), "1,5");
  EXPECT_EQ(DisconnectedTimeText(12800), "128");
}

TEST_F(DisconnectedTimeTextTest, ExtremeValuesNeitherOverflowNorLoseDigits) {
  EXPECT_EQ(DisconnectedTimeText(LLONG_MAX), "92233720368547758.07");
  EXPECT_EQ(DisconnectedTimeText(LLONG_MIN), "-92233720368547758.08");
  EXPECT_EQ(DisconnectedTimeText(-5), "-0.05");
  EXPECT_EQ(DisconnectedHundredths(INT_MAX, INT_MAX), (INT_MAX - 1LL) * 512 + 2LL * INT_MAX);
  EXPECT_EQ(DisconnectedHundredths(INT_MIN, 0), (INT_MIN - 1LL) * 512 + 512);
}

// ------------------------------------------------------------ the round trip

// The bytes a shown time stores again. R = 0 with a partial period shows a negative time,
// which stores 0; 118 whole periods is past the cut and stores 117. Everything else comes
// back as it was.
Bytes StoredAgain(const Bytes& shown) {
  if (shown.periods == 0) return {0, 0};
  if (shown.periods == kMaxWholePeriods + 1 && shown.ticks == 0) return {kMaxWholePeriods, 0};
  return shown;
}

TEST_F(DisconnectedTimeTextTest, EveryShownTimeIsReadBackAsTheSameBytes) {
  for (char separator : {'.', ','}) {
    SetDecimalSeparator(separator);
    for (int r = 0; r <= kMaxWholePeriods + 1; ++r) {
      for (int v = 0; v <= 255; ++v) {
        const long long hundredths = DisconnectedHundredths(r, v);
        const std::string text = DisconnectedTimeText(hundredths);
        ASSERT_EQ(ParseDisconnectedHundredths(text), hundredths) << text;
        ASSERT_EQ(AfterWrites(WritesForTyped(text)), StoredAgain({r, v})) << text;
      }
    }
  }
}

// ------------------------------------------------------------ through the items

struct ByteWrite {
  int address, value;
  bool operator==(const ByteWrite&) const = default;
};

std::ostream& operator<<(std::ostream& os, const ByteWrite& w) { return os << w.address << "=" << w.value; }

class DisconnectedTimeItemsTest : public test::DataModuleTest {
 protected:
  static constexpr int kTicksAddress = 171, kPeriodsAddress = 173;

  TQorNumber& Periods() { return N(kDisconnectedPeriodsItem); }
  TQorNumber& Ticks() { return N(kDisconnectedTicksItem); }

  std::vector<ByteWrite> Writes() const {
    std::vector<ByteWrite> writes;
    for (const std::string& call : link.calls) {
      std::istringstream in(call);
      std::string name;
      int code = 0;
      ByteWrite w{};
      if (in >> name >> code >> w.address >> w.value && name == "WriteByAddress") writes.push_back(w);
    }
    return writes;
  }
};

TEST_F(DisconnectedTimeItemsTest, WritesReachTheControllerInOrderAndReadBack) {
  Online();
  link.calls.clear();
  EXPECT_TRUE(WriteDisconnectedHundredths(Periods(), Ticks(), 1224));
  EXPECT_EQ(Writes(), (std::vector<ByteWrite>{{kPeriodsAddress, 2}, {kTicksAddress, 100}, {kPeriodsAddress, 3}}));
  EXPECT_EQ(ReadDisconnectedHundredths(Periods(), Ticks()), 1224);
}

TEST_F(DisconnectedTimeItemsTest, AFailedWriteIsReportedAfterEveryWriteWasTried) {
  Online();
  link.fail_writes = true;
  link.calls.clear();
  EXPECT_FALSE(WriteDisconnectedHundredths(Periods(), Ticks(), 100));
  EXPECT_EQ(Writes(), (std::vector<ByteWrite>{{kPeriodsAddress, 0}, {kTicksAddress, 50}, {kPeriodsAddress, 1}}));
}

}  // namespace
