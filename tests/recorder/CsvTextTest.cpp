/*
 * Tests the text helpers the CSV recording uses. Numbers are written and parsed with a decimal
 * point under any locale. Local times are written with milliseconds and a UTC offset, and read
 * back to the same milliseconds in several time zones. Bytes round-trip as hex. Each parser must
 * also reject malformed input.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>

#include "recorder/CsvText.h"

namespace vzt {
namespace {

TEST(CsvText, NumbersUseThePointWhateverTheLocale) {
  // A decimal-comma locale must not leak into the file.
  const char* before = std::setlocale(LC_NUMERIC, "it_IT.UTF-8");
  struct Case {
    double value;
    int digits;
    const char* text;
  } cases[] = {
      {0.43137254901960786, 6, "0.431373"}, {1500, 6, "1500"}, {-2, 6, "-2"},
      {12345.678, 10, "12345.678"},         {0, 6, "0"},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendNumber(out, c.value, c.digits);
    EXPECT_EQ(out, c.text);
    // ParseNumber of the written text must equal what stod gives for the expected text.
    EXPECT_DOUBLE_EQ(*ParseNumber(out), std::stod(std::string(c.text)));
  }
  if (before) std::setlocale(LC_NUMERIC, "C");
}

TEST(CsvText, RejectsWhatIsNotAPlainNumber) {
  for (const char* text : {"", "1,5", "abc", "1.5x", "inf", "nan", " 1"})
    EXPECT_FALSE(ParseNumber(text).has_value()) << text;
}

TEST(CsvText, LocalTimeCarriesMillisecondsAndOffsetAndReadsBack) {
  const char* tz = std::getenv("TZ");
  const std::string saved = tz ? tz : "";
  // POSIX TZ strings: UTC, a zone with summer-time rules, one behind UTC, and one with a half-hour
  // offset.
  for (const char* zone : {"UTC0", "CET-1CEST,M3.5.0,M10.5.0/3", "EST5EDT,M3.2.0,M11.1.0", "IST-5:30"}) {
    setenv("TZ", zone, 1);
    tzset();
    for (std::int64_t ms : {std::int64_t{1781280000123}, std::int64_t{1765555555007}}) {
      const std::string text = IsoLocalTime(ms);
      // 29 characters is the length of YYYY-MM-DDTHH:MM:SS.mmm+HH:MM.
      ASSERT_EQ(text.size(), 29u) << text;
      EXPECT_EQ(ParseIsoTime(text), ms) << zone << " " << text;
    }
  }
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  tzset();
  EXPECT_EQ(IsoLocalTime(1765555200250), "2025-12-12T17:00:00.250+01:00");
  // Puts TZ back as it was, or removes it if it was unset.
  if (tz) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
  tzset();
}

TEST(CsvText, RejectsDamagedTimes) {
  for (const char* text : {"", "2025-12-12T17:00:00.250", "2025-12-12 17:00:00.250+01:00",
                           "2025-13-12T17:00:00.250+01:00", "2025-12-12T17:00:0x.250+01:00",
                           "2025-12-12T17:00:00.250*01:00",
                           // Times the writer cannot write back in four-digit years.
                           "0026-12-12T17:00:00.500+00:00", "1969-12-31T23:59:59.999+00:00",
                           "1970-01-01T00:30:00.000+01:00", "9999-12-31T23:59:59.999-23:59"})
    EXPECT_FALSE(ParseIsoTime(text).has_value()) << text;
  // The epoch itself with a zero offset is accepted and gives 0.
  EXPECT_EQ(ParseIsoTime("1970-01-01T00:00:00.000+00:00"), 0);
}

TEST(CsvText, HexBytesBothWays) {
  std::string out;
  const std::uint8_t bytes[] = {0x00, 0x7f, 0xff, 0x0a};
  AppendHex(out, bytes);
  // Each byte is two lowercase hex digits.
  EXPECT_EQ(out, "007fff0a");
  EXPECT_EQ(*ParseHex(out), std::vector<std::uint8_t>(std::begin(bytes), std::end(bytes)));
  EXPECT_EQ(*ParseHex("AbCd"), (std::vector<std::uint8_t>{0xab, 0xcd}));
  // Rejected: odd length, non-hex digits, signs and trailing blanks.
  for (const char* bad : {"0", "0g", "-1", "+f", "1 "}) EXPECT_FALSE(ParseHex(bad)) << bad;
}

}  // namespace
}  // namespace vzt
