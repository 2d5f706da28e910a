/*
 * Tests LiveFeed and LiveRecorder together. LiveFeed reads a packet buffer into a LiveSample and
 * hands each one to its listeners. LiveRecorder, fed samples from a LiveFeed, writes them to a CSV
 * recording and marks lost links with gap rows. Buffer builds the block the feed reads: a 32-bit
 * length followed by the packet bytes, in a 256-byte zeroed block. The feed is built on a
 * TSerialDataModule given an empty dllName.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "datamodule/SerialDataModule.h"
#include "recorder/LiveColumns.h"
#include "recorder/LiveFeed.h"
#include "recorder/LiveRecorder.h"
#include "recorder/CsvRecordingReader.h"

namespace vzt {
namespace {

std::vector<unsigned char> Buffer(std::vector<unsigned char> data) {
  std::vector<unsigned char> buffer(256, 0);
  const std::int32_t size = static_cast<std::int32_t>(data.size());
  // The length is copied in the machine's own byte order.
  std::memcpy(buffer.data(), &size, 4);
  std::copy(data.begin(), data.end(), buffer.begin() + 4);
  return buffer;
}

class LiveFeedTest : public ::testing::Test {
 protected:
  LiveFeedTest() {
    DataModuleOptions options;
    options.dllName = "";
    module = std::make_unique<TSerialDataModule>(options);
    feed = std::make_unique<LiveFeed>(*module);
  }
  std::unique_ptr<TSerialDataModule> module;
  std::unique_ptr<LiveFeed> feed;
};

TEST_F(LiveFeedTest, ValuesComeFromThePacketHandedOver) {
  // speed, lambda, tps, min tps, actuator, default, lambda band, tps band, temperature
  const auto buffer = Buffer({100, 51, 255, 0, 120, 99, 2, 3, 128});
  const LiveSample s = feed->SampleOf(buffer.data());
  // Lambda byte 51 reads as 51 * 5 / 255 = 1.0 V. Throttle byte 255 reads as 5.0 V and byte 0 as
  // 0.
  EXPECT_NEAR(s.values[kLambda], 1.0, 1e-9);
  EXPECT_NEAR(s.values[kThrottle], 5.0, 1e-9);
  EXPECT_EQ(s.values[kMinThrottle], 0);
  EXPECT_EQ(s.values[kActuator], 120);
  EXPECT_EQ(s.values[kDefaultPosition], 99);
  EXPECT_EQ(s.values[kLambdaBand], 2);
  EXPECT_EQ(s.values[kThrottleBand], 3);
  // Temperature byte 128 must read as about 25 °C, within one degree.
  EXPECT_NEAR(s.values[kTemperature], 25, 1);
  EXPECT_GT(s.values[kSpeed], 0);
  EXPECT_EQ(s.packet, (std::vector<std::uint8_t>{100, 51, 255, 0, 120, 99, 2, 3, 128}));
}

TEST_F(LiveFeedTest, NoSpeedSignalReadsZeroAndAShortPacketHasNoValuesPastItsEnd) {
  // Speed byte 255 means no speed signal, and it reads as 0.
  const LiveSample noSignal = feed->SampleOf(Buffer({255, 51, 0, 0, 0, 0, 0, 0, 128}).data());
  EXPECT_EQ(noSignal.values[kSpeed], 0);
  // The length field says 3, so only the first three bytes hold values. The later columns are
  // missing, and the packet keeps only those three bytes.
  const LiveSample shortPacket = feed->SampleOf(Buffer({100, 51, 10}).data());
  EXPECT_NEAR(shortPacket.values[kLambda], 1.0, 1e-9);
  EXPECT_FALSE(HasValue(shortPacket.values[kActuator]));
  EXPECT_FALSE(HasValue(shortPacket.values[kTemperature]));
  EXPECT_EQ(shortPacket.packet.size(), 3u);
}

TEST_F(LiveFeedTest, ListenersHearEveryPacketUntilRemoved) {
  int heard = 0;
  const int id = feed->AddListener([&](const LiveSample&) { ++heard; });
  auto buffer = Buffer({1, 2, 3, 4, 5, 6, 0, 0, 9});
  // The buffer's address goes in as the message's wParam. The second Perform comes after the
  // listener is removed, so heard stays at 1.
  feed->Perform(MSG_PACKET_ARRIVED, AsWParam(buffer.data()), 0);
  feed->RemoveListener(id);
  feed->Perform(MSG_PACKET_ARRIVED, AsWParam(buffer.data()), 0);
  EXPECT_EQ(heard, 1);
}

TEST_F(LiveFeedTest, RecorderMarksALostLinkWithAGapRowAndCountsFromItsStart) {
  const std::string path = ::testing::TempDir() + "/vzt-feed-gap.csv";
  LiveRecorder recorder(*feed);
  ASSERT_TRUE(recorder.Start(path, DescribeRecording(*module, "USB", 1765555200000)));
  LiveSample s = feed->SampleOf(Buffer({100, 51, 0, 0, 0, 0, 0, 0, 128}).data());
  for (double t : {5.0, 5.1, 5.2, 9.0, 9.1}) {
    s.seconds = t;
    s.wallMs = 1765555200000 + static_cast<std::int64_t>(t * 1000);
    recorder.Record(s);
  }
  ASSERT_TRUE(recorder.Stop());
  const Recording r = ReadRecording(path);
  ASSERT_TRUE(r.Complete()) << r.error;
  ASSERT_EQ(r.samples.size(), 6u);
  EXPECT_EQ(r.samples[0].seconds, 0);
  EXPECT_TRUE(r.samples[3].gap);
  EXPECT_FALSE(r.samples[4].gap);
  EXPECT_NEAR(r.samples[4].seconds, 4.0, 1e-9);
  bool listsCutOff = false;
  for (const auto& [name, value] : r.info.parameters) listsCutOff |= name == "GiriCutOff";
  EXPECT_TRUE(listsCutOff);
  // The header lists the module's parameters, more than 60 of them, including GiriCutOff.
  EXPECT_GT(r.info.parameters.size(), 60u);
  std::remove(path.c_str());
}

// A loss seen by the link goes into the file at once, a single gap row per loss, after the
// last row and never before the first; the one-second rule adds no second one.
TEST_F(LiveFeedTest, AKnownLossWritesOneGapRowAtOnce) {
  // kLost marks a place where MarkLinkLost is called instead of recording a row.
  constexpr double kLost = -1;
  struct Case {
    std::vector<double> events;  // a row's time, or kLost
    const char* rows;            // r a row, g a gap
  } cases[] = {
      {{0, 0.1, kLost, 0.2}, "rrgr"},
      {{0, kLost, kLost, 5}, "rgr"},
      {{kLost, 0, 0.1}, "rr"},
      {{0, kLost, 5, kLost}, "rgrg"},
      {{0, kLost}, "rg"},
  };
  const std::string path = ::testing::TempDir() + "/vzt-feed-lost.csv";
  for (const Case& c : cases) {
    LiveRecorder recorder(*feed);
    ASSERT_TRUE(recorder.Start(path, RecordingInfo{}));
    LiveSample s = feed->SampleOf(Buffer({100, 51, 0, 0, 0, 0, 0, 0, 128}).data());
    for (double t : c.events) {
      if (t == kLost) {
        recorder.MarkLinkLost();
        continue;
      }
      s.seconds = t;
      s.wallMs = 1765555200000 + static_cast<std::int64_t>(t * 1000);
      recorder.Record(s);
    }
    ASSERT_TRUE(recorder.Stop());
    const Recording r = ReadRecording(path);
    ASSERT_TRUE(r.Complete()) << r.error;
    std::string rows;
    for (const LiveSample& row : r.samples) rows += row.gap ? 'g' : 'r';
    EXPECT_EQ(rows, c.rows) << c.rows;
    // Seconds rise strictly from row to row, gap rows included.
    for (std::size_t i = 1; i < r.samples.size(); ++i) EXPECT_GT(r.samples[i].seconds, r.samples[i - 1].seconds);
  }
  std::remove(path.c_str());
}

}  // namespace
}  // namespace vzt
