// Block reads end to end: the built library through the connection component against the
// simulator, with block reads and without, on a clean line and on a bad one.

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "ecusim/EcuParameterTable.h"
#include "serlink/HostHookRecorder.h"
#include "serlink/LinkFixture.h"
#include "serlink/LinkStatus.h"

namespace vzt {
namespace {

using Clock = std::chrono::steady_clock;

std::set<int> DefinedAddresses() {
  std::set<int> addresses;
  for (const EcuParameter& p : EcuParameters()) addresses.insert(p.address);
  return addresses;
}

// The controller sets this bit by itself a few seconds after it starts or is erased.
int RunningBits(int address) { return address == kDefaultAcquiredAddress ? kDefaultAcquiredBit : 0; }

struct LineCase {
  const char* name;
  std::vector<std::string> args;
};

void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class BlockReadLine : public test::LinkFixture, public ::testing::WithParamInterface<LineCase> {
 protected:
  // Reads every parameter address and checks it against the expected memory, leaving out
  // the bit the controller sets by itself.
  void ExpectMemory(const EcuMemory::Image& expected, const char* when) {
    for (int address : DefinedAddresses()) {
      int value = -1;
      ASSERT_TRUE(link_->ReadByAddress(0, address, &value))
          << when << ": read " << address << " status " << Status();
      EXPECT_EQ(value & ~RunningBits(address), expected[address] & ~RunningBits(address))
          << when << ": address " << address;
    }
  }
};

// Read everything, write everything and read it back, erase and read everything again: the
// same values whichever way the library reads and however bad the line is.
TEST_P(BlockReadLine, EveryReadShowsWhatTheControllerHolds) {
  StartSimulator(GetParam().args);
  Connect();
  EcuMemory::Image expected = EcuMemory::FactoryImage();
  ExpectMemory(expected, "after connect");

  for (int address : DefinedAddresses()) {
    if (address == kCheckupAddress) continue;
    const int written = (expected[address] ^ 0x5A) | RunningBits(address);
    ASSERT_TRUE(link_->WriteByAddress(0, address, written))
        << "write " << address << " status " << Status();
    expected[address] = static_cast<std::uint8_t>(written);
    int value = -1;
    ASSERT_TRUE(link_->ReadByAddress(0, address, &value)) << "read back " << address;
    EXPECT_EQ(value, written) << "address " << address;
  }
  ExpectMemory(expected, "after the writes");
  EcuMemory::Image stored = MemoryFile();
  stored[kDefaultAcquiredAddress] &= static_cast<std::uint8_t>(~kDefaultAcquiredBit);
  expected[kDefaultAcquiredAddress] &= static_cast<std::uint8_t>(~kDefaultAcquiredBit);
  EXPECT_EQ(stored, expected);

  ASSERT_TRUE(link_->WriteByAddress(0, kCheckupAddress, kEraseCommand)) << Status();
  ExpectMemory(EcuMemory::FactoryImage(), "after the erase");
  EXPECT_EQ(link_->IsOpen(), 1);
  EXPECT_EQ(test::LinkStateMessages(0), 0);
}

const std::vector<std::string> kBadLine{"--drop-rate", "0.05", "--corrupt-rate", "0.05",
                                        "--seed", "11"};

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BlockReadLine,
    ::testing::Values(LineCase{"BlockReads", {}},
                      LineCase{"OneAddressAtATime", {"--no-block-read"}},
                      LineCase{"BlockReadsOnABadLine", kBadLine},
                      LineCase{"OneAddressAtATimeOnABadLine", With({"--no-block-read"}, kBadLine)},
                      LineCase{"BlockReadsAtWireSpeed", {"--baud", "19200", "--turnaround", "2"}}),
    [](const auto& info) { return std::string(info.param.name); });

class BlockReadEndToEnd : public test::LinkFixture {};

// The acquired-default bit, polled as the configuration window polls it (every 100 ms),
// shows up although the reads never pause long enough to end the burst.
TEST_F(BlockReadEndToEnd, ByteTheControllerChangesBySelfIsSeenByALaterBurst) {
  StartSimulator();
  Connect();
  int value = 0;
  ASSERT_TRUE(link_->ReadByAddress(0, kDefaultAcquiredAddress, &value)) << Status();
  if (value & kDefaultAcquiredBit) {
    // Too late to see it happen after the start: the erase clears it and it comes again.
    ASSERT_TRUE(link_->WriteByAddress(0, kCheckupAddress, kEraseCommand)) << Status();
    ASSERT_TRUE(link_->ReadByAddress(0, kDefaultAcquiredAddress, &value)) << Status();
  }
  ASSERT_EQ(value & kDefaultAcquiredBit, 0);
  // Not a time limit on the library: only a guard against waiting for ever.
  const auto give_up = Clock::now() + std::chrono::seconds(30);
  while (!(value & kDefaultAcquiredBit) && Clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(link_->ReadByAddress(0, kDefaultAcquiredAddress, &value)) << Status();
  }
  EXPECT_TRUE(value & kDefaultAcquiredBit) << "the change was never seen";
}

TEST_F(BlockReadEndToEnd, UnplugDuringABurstIsNoticedByTheNextRead) {
  StartSimulator({"--unplug-after-ms", "3000"});
  Connect();
  const auto give_up = Clock::now() + std::chrono::seconds(30);
  int value = 0;
  int good_reads = 0;
  while (link_->ReadByAddress(0, 216, &value) && Clock::now() < give_up) {
    EXPECT_EQ(value, 101);
    ++good_reads;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_GT(good_reads, 0);
  EXPECT_EQ(Status(), LINK_STATUS_NOT_OPEN | LINK_STATUS_DEVICE_LOST);
  EXPECT_EQ(link_->IsOpen(), 0);
  EXPECT_EQ(test::LinkStateMessages(0), 1);
}

}  // namespace
}  // namespace vzt
