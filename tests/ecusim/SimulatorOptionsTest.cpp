/*
 * Checks ParseSimulatorOptions, whose ParsedOptions holds either the options or an error text. The
 * tests cover the defaults, every option in both the "--name value" and "--name=value" forms,
 * refusals that name the offending option, address lists for --ignore-writes, and the valueless
 * --no-block-read.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ecusim/SimulatorOptions.h"

namespace vzt {
namespace {

// Takes a vector so that braced lists of literals convert to string_view.
ParsedOptions Parse(std::vector<std::string_view> args) { return ParseSimulatorOptions(args); }

// With no arguments, the identity record is 8, 36, 24 followed by zeros, baud is 0, unplug is
// negative, and there is no link path.
TEST(SimulatorOptions, DefaultsDescribeTheExpectedController) {
  const ParsedOptions parsed = Parse({});
  ASSERT_TRUE(parsed.options);
  const SimulatorOptions& o = *parsed.options;
  EXPECT_EQ(o.identity.Record()[0], 8);
  EXPECT_EQ(o.identity.Record()[1], 36);
  EXPECT_EQ(o.identity.Record()[2], 24);
  for (std::size_t i = 3; i < o.identity.Record().size(); ++i) EXPECT_EQ(o.identity.Record()[i], 0) << i;
  EXPECT_EQ(o.baud, 0);
  EXPECT_FALSE(o.silent);
  EXPECT_LT(o.unplug_after_ms, 0);
  EXPECT_TRUE(o.link_path.empty());
}

TEST(SimulatorOptions, EveryOptionIsTaken) {
  const ParsedOptions parsed =
      Parse({"--link", "/tmp/x/link", "--eeprom=/tmp/x/mem", "--kind", "9", "--ident", "36,25",
             "--layout", "3", "--baud", "19200", "--turnaround", "2", "--drop-rate", "0.05",
             "--corrupt-rate=0.5", "--silent", "--refuse-session", "--unplug-after-ms", "1500",
             "--seed", "42", "--serial", "305419896", "--stats", "/tmp/x/stats"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  const SimulatorOptions& o = *parsed.options;
  EXPECT_EQ(o.link_path, "/tmp/x/link");
  EXPECT_EQ(o.eeprom_path, "/tmp/x/mem");
  EXPECT_EQ(o.identity.kind, 9);
  EXPECT_EQ(o.identity.first, 36);
  EXPECT_EQ(o.identity.second, 25);
  EXPECT_EQ(o.identity.layout, EcuIdentity::kPairLater);
  EXPECT_EQ(o.baud, 19200);
  EXPECT_EQ(o.turnaround_ms, 2);
  EXPECT_DOUBLE_EQ(o.drop_rate, 0.05);
  EXPECT_DOUBLE_EQ(o.corrupt_rate, 0.5);
  EXPECT_TRUE(o.silent);
  EXPECT_TRUE(o.refuse_sessions);
  EXPECT_EQ(o.unplug_after_ms, 1500);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.stats_path, "/tmp/x/stats");
  const auto record = o.identity.Record();
  // The serial 305419896 is 0x12345678, and it lands in the record's last four bytes with the
  // highest byte first.
  EXPECT_EQ(std::vector<int>(record.begin() + 12, record.end()), (std::vector<int>{0x12, 0x34, 0x56, 0x78}));
}

TEST(SimulatorOptions, BadArgumentsAreRefusedWithTheReason) {
  const std::vector<std::vector<std::string_view>> cases = {
      {"--nonsense"},          {"--kind"},           {"--kind", "256"},
      {"--kind", "8x"},        {"--ident", "36"},    {"--ident", "36,"},
      {"--ident", "36,24,1"},  {"--layout", "2"},    {"--drop-rate", "1.5"},
      {"--drop-rate", "-0.1"}, {"--baud", "-1"},     {"--silent=yes"},
      {"--link", ""},          {"--seed", "many"},   {"--stats", ""},   {"--unplug-after-ms", "-5"},
      {"--serial", "-1"},      {"--serial", "4294967296"},
  };
  for (const auto& args : cases) {
    const ParsedOptions parsed = Parse(args);
    EXPECT_FALSE(parsed.options) << args[0];
    // The error must name the option, cut at any '=': for "--silent=yes" the text searched for is
    // "--silent".
    EXPECT_NE(parsed.error.find(args[0].substr(0, args[0].find('='))), std::string::npos)
        << parsed.error;
  }
}

// Addresses are collected into a set, so repeats collapse and a repeated option adds to the list.
TEST(SimulatorOptions, IgnoredWritesTakeAListOfAddresses) {
  struct Case {
    std::vector<std::string_view> args;
    std::set<std::uint8_t> addresses;
  };
  const Case cases[] = {
      {{}, {}},
      {{"--ignore-writes", "216"}, {216}},
      {{"--ignore-writes=0,255"}, {0, 255}},
      {{"--ignore-writes", "161,122,161"}, {122, 161}},
      {{"--ignore-writes", "1", "--ignore-writes=2,3"}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    const ParsedOptions parsed = Parse(c.args);
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->ignored_writes, c.addresses) << (c.args.empty() ? "" : c.args.back());
  }
}

TEST(SimulatorOptions, BadAddressListsAreRefusedWithTheList) {
  for (const std::string_view list :
       {"", ",", "216,", ",216", "1,,2", "256", "-1", "0x10", "12a", " 12", "12 ", "1;2", "1.5"}) {
    const std::string arg = "--ignore-writes=" + std::string(list);
    const ParsedOptions parsed = Parse({arg});
    EXPECT_FALSE(parsed.options) << "'" << list << "'";
    EXPECT_EQ(parsed.error, "bad value for --ignore-writes: " + std::string(list));
  }
  // An option left with no value has a message of its own.
  EXPECT_EQ(Parse({"--ignore-writes"}).error, "--ignore-writes needs a value");
  EXPECT_NE(SimulatorUsage().find("--ignore-writes ADDRS"), std::string::npos);
}

TEST(SimulatorOptions, BlockReadsAreOnUnlessAskedOff) {
  const ParsedOptions on = Parse({});
  ASSERT_TRUE(on.options);
  EXPECT_TRUE(on.options->block_reads);
  const ParsedOptions off = Parse({"--no-block-read"});
  ASSERT_TRUE(off.options) << off.error;
  EXPECT_FALSE(off.options->block_reads);
  // --no-block-read takes no value, so one given with '=' is refused.
  EXPECT_FALSE(Parse({"--no-block-read=1"}).options);
}

}  // namespace
}  // namespace vzt
