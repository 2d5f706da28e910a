// The payloads of the capabilities question and of block reads, for both ends of the wire.

#include <gtest/gtest.h>

#include "serlink/WireFrame.h"
#include "serlink/WireMessages.h"

namespace vzt {
namespace {

using wire::BlockBytes;
using wire::Bytes;

// The data after the status byte.
Bytes DataOf(const Bytes& reply) { return Bytes(reply.begin() + 1, reply.end()); }

// The reply is the status byte, the flags, two 16-bit fields high byte first (0x017A becomes 0x01
// 0x7A), and one byte for 224, so the data is 6 bytes long.
TEST(CapabilitiesPayload, RoundTripsAndLaysOutItsFields) {
  const wire::Capabilities caps{wire::kFeatureBlockRead, 0x017A, 0x0102, 224};
  const Bytes reply = wire::CapabilitiesReply(caps);
  EXPECT_EQ(reply, (Bytes{wire::kReplyOk, 0x01, 0x01, 0x7A, 0x01, 0x02, 224}));
  EXPECT_EQ(DataOf(reply).size(), wire::kCapabilitiesSize);
  EXPECT_EQ(wire::DecodeCapabilitiesData(DataOf(reply)), caps);
  // Lengths on both sides of the 6-byte data, and the empty case, are all refused.
  for (std::size_t size : {0u, 5u, 7u})
    EXPECT_FALSE(wire::DecodeCapabilitiesData(Bytes(size, 1))) << size;
}

TEST(BlockRequestPayload, TakesOnlyCountsOneFrameCanAnswer) {
  // The request is the first address, high byte first, followed by a one-byte count.
  EXPECT_EQ(wire::EncodeBlockRequest({0x00A0, 107}), (Bytes{0x00, 0xA0, 107}));
  struct Case {
    Bytes payload;
    bool taken;
  };
  // Counts from 1 to 224 are taken only in a payload of exactly three bytes; 0xFFFF with 224 is
  // taken as well, so this decoder does not check that the range fits.
  const Case cases[] = {
      {{0x00, 0x7A, 1}, true},
      {{0xFF, 0xFF, 224}, true},
      {{0x00, 0x7A, 0}, false},
      {{0x00, 0x7A, 225}, false},
      {{0x00, 0x7A}, false},
      {{0x00, 0x7A, 1, 0}, false},
  };
  for (const Case& c : cases) {
    const auto request = wire::DecodeBlockRequest(c.payload);
    EXPECT_EQ(request.has_value(), c.taken) << int(c.payload.size()) << " bytes";
    if (request) {
      EXPECT_EQ(request->count, c.payload[2]);
    }
  }
}

// The presence bits come one per address, least significant bit first, in ceil(9/8) = 2 bytes.
// Indexes 0 and 2 give 0b101, and index 8 gives bit 0 of the second byte; the values of present
// addresses follow in order.
TEST(BlockReplyPayload, PresenceBitsThenTheValuesOfPresentAddresses) {
  const BlockBytes block{0x11, std::nullopt, 0x33, std::nullopt, std::nullopt,
                         std::nullopt, std::nullopt, std::nullopt, 0x99};
  const Bytes reply = wire::BlockReply(block);
  EXPECT_EQ(reply, (Bytes{wire::kReplyOk, 0b0000'0101, 0b0000'0001, 0x11, 0x33, 0x99}));
  // The decoder is given the count because the presence bytes cannot tell 9 addresses from 16.
  EXPECT_EQ(wire::DecodeBlockData(DataOf(reply), block.size()), block);
}

TEST(BlockReplyPayload, RoundTripsEveryShape) {
  struct Case {
    const char* what;
    BlockBytes block;
  };
  // Even indexes 0 to 12 are present, each holding its own index, and odd indexes are absent.
  BlockBytes alternate(13);
  for (std::size_t i = 0; i < alternate.size(); i += 2) alternate[i] = static_cast<std::uint8_t>(i);
  const Case cases[] = {
      {"one present", {0xA5}},
      {"one absent", {std::nullopt}},
      {"nothing present", BlockBytes(16)},
      {"every other of 13", alternate},
      {"the largest block, all present", BlockBytes(wire::kMaxBlockAddresses, 0xA5)},
  };
  for (const Case& c : cases) {
    const Bytes reply = wire::BlockReply(c.block);
    // MaxBlockDataSize bounds every shape, and a block with every address present is the largest
    // case.
    EXPECT_LE(DataOf(reply).size(), wire::MaxBlockDataSize(c.block.size())) << c.what;
    EXPECT_EQ(wire::DecodeBlockData(DataOf(reply), c.block.size()), c.block) << c.what;
  }
}

TEST(BlockReplyPayload, TheLargestBlockFillsOneFrameExactly) {
  // A status byte plus the data of the largest all-present block adds up to kMaxPayload exactly,
  // and EncodeFrame still gives a frame for it.
  const Bytes reply = wire::BlockReply(BlockBytes(wire::kMaxBlockAddresses, 0));
  EXPECT_EQ(reply.size(), wire::kMaxPayload);
  EXPECT_EQ(1 + wire::MaxBlockDataSize(wire::kMaxBlockAddresses), wire::kMaxPayload);
  EXPECT_FALSE(EncodeFrame({1, wire::ReplyCommand(wire::kReadBlock), reply}).empty());
}

// Data whose length and presence bits disagree is refused whole, never read past its end.
TEST(BlockReplyPayload, DataThatDisagreesWithItsPresenceBitsIsRefused) {
  struct Case {
    const char* what;
    Bytes data;
    std::size_t count;
  };
  // For count 3 a set bit 3 lies outside the block; for count 8 one presence byte of 0x00 allows
  // no values, so the trailing 0x10 is one value too many.
  const Case cases[] = {
      {"empty", {}, 3},
      {"presence bits cut short", {0xFF}, 9},
      {"a value missing", {0b0000'0011, 0x10}, 3},
      {"a value too many", {0b0000'0001, 0x10, 0x20}, 3},
      {"a presence bit beyond the block", {0b0000'1001, 0x10, 0x20}, 3},
      {"values but no presence bits", {0x00, 0x10}, 8},
  };
  for (const Case& c : cases) EXPECT_FALSE(wire::DecodeBlockData(c.data, c.count)) << c.what;
}

}  // namespace
}  // namespace vzt
