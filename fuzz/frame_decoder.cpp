// The frame decoder on any byte stream, fed in chunks of varying size:
// - every frame it reports was sent whole, and none is longer than the limit it was given;
// - it never holds more than one frame's worth of bytes;
// - a valid frame sent after any garbage is still found, unless the garbage itself ends in
//   a valid frame that swallows part of it.
// Every chunk sits in a heap block of its exact size, so a read past the input is caught.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzInput.h"
#include "serlink/FrameDecoder.h"
#include "serlink/WireFrame.h"

namespace {

using vzt::DecodeEvent;
using vzt::FrameDecoder;
using vzt::WireFrame;
using Bytes = std::vector<std::uint8_t>;

// Chunk sizes from 1 to 64 bytes, repeatable from a seed.
class ChunkSizes {
 public:
  explicit ChunkSizes(std::uint8_t seed) : state_(seed * 2654435761u + 1) {}
  std::size_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return 1 + state_ % 64;
  }

 private:
  std::uint32_t state_;
};

std::vector<DecodeEvent> FeedInChunks(FrameDecoder& decoder, const Bytes& bytes,
                                      ChunkSizes& sizes, std::size_t max_payload) {
  std::vector<DecodeEvent> events;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t n = std::min(sizes.Next(), bytes.size() - at);
    const Bytes chunk(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                      bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
    auto more = decoder.Feed(chunk);
    events.insert(events.end(), std::make_move_iterator(more.begin()),
                  std::make_move_iterator(more.end()));
    FUZZ_CHECK(decoder.Pending() < vzt::EncodedFrameSize(max_payload));
    at += n;
  }
  return events;
}

// Where the frame's bytes occur in the stream, from the first occurrence on.
std::vector<std::size_t> Occurrences(const Bytes& stream, const Bytes& frame) {
  std::vector<std::size_t> found;
  for (auto it = std::search(stream.begin(), stream.end(), frame.begin(), frame.end());
       it != stream.end(); it = std::search(it + 1, stream.end(), frame.begin(), frame.end()))
    found.push_back(static_cast<std::size_t>(it - stream.begin()));
  return found;
}

void CheckFramesWereSent(const std::vector<DecodeEvent>& events, const Bytes& stream,
                         std::size_t max_payload) {
  for (const DecodeEvent& event : events) {
    if (event.kind != DecodeEvent::kFrame) continue;
    FUZZ_CHECK(event.frame.payload.size() <= max_payload);
    FUZZ_CHECK(!Occurrences(stream, vzt::EncodeFrame(event.frame)).empty());
  }
}

// A frame other than the awaited one that the decoder took from bytes reaching into it.
bool OverlapsAwaitedFrame(const WireFrame& frame, const Bytes& stream, std::size_t awaited_at) {
  const Bytes bytes = vzt::EncodeFrame(frame);
  for (std::size_t at : Occurrences(stream, bytes))
    if (at + bytes.size() > awaited_at) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vzt::fuzz::FuzzInput input(data, size);
  const std::size_t max_payload = input.Between(0, vzt::wire::kMaxPayload);
  ChunkSizes sizes(input.Byte());
  WireFrame awaited;
  awaited.sequence = input.Byte();
  awaited.command = input.Byte();
  awaited.payload = input.Bytes(input.Between(0, max_payload));
  const Bytes garbage = input.RestBytes();
  const Bytes frame = vzt::EncodeFrame(awaited);

  Bytes stream = garbage;
  stream.insert(stream.end(), frame.begin(), frame.end());

  FrameDecoder decoder(max_payload);
  const auto before = FeedInChunks(decoder, garbage, sizes, max_payload);
  const auto after = FeedInChunks(decoder, frame, sizes, max_payload);
  CheckFramesWereSent(before, stream, max_payload);
  CheckFramesWereSent(after, stream, max_payload);

  const bool found = std::any_of(after.begin(), after.end(), [&](const DecodeEvent& e) {
    return e.kind == DecodeEvent::kFrame && e.frame == awaited;
  });
  const bool swallowed = std::any_of(after.begin(), after.end(), [&](const DecodeEvent& e) {
    return e.kind == DecodeEvent::kFrame && !(e.frame == awaited) &&
           OverlapsAwaitedFrame(e.frame, stream, garbage.size());
  });
  FUZZ_CHECK(found || swallowed);
  if (found) FUZZ_CHECK(decoder.Pending() == 0);
  return 0;
}
