// The protocol client's reply handling on a scripted line that answers each request with
// fuzzed bytes: raw garbage, the awaited reply, frames of other requests, damaged replies,
// silence, or the device going away. On every transfer:
// - each attempt writes one well-formed request with a new sequence number;
// - a reply is taken only when a frame with the request's sequence number, the reply's
//   command and a payload within the limit arrived whole after that request;
// - there are never more attempts than asked for, and a lost device ends the transfer;
// - time-outs end every wait (the line's clock moves on), so a transfer always ends.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzInput.h"
#include "serlink/ByteTransport.h"
#include "serlink/FrameDecoder.h"
#include "serlink/ProtocolClient.h"
#include "serlink/WireFrame.h"

namespace {

using vzt::WireFrame;
using vzt::fuzz::FuzzInput;
using Bytes = std::vector<std::uint8_t>;

constexpr int kMaxStepsPerAnswer = 8;

class FuzzedLine final : public vzt::ByteTransport {
 public:
  FuzzedLine(FuzzInput& script, std::uint64_t& clock) : script_(script), clock_(clock) {}

  bool Write(std::span<const std::uint8_t> bytes) override {
    if (lost_) return false;
    vzt::FrameDecoder decoder;
    const auto events = decoder.Feed(bytes);
    FUZZ_CHECK(events.size() == 1 && events[0].kind == vzt::DecodeEvent::kFrame);
    FUZZ_CHECK(decoder.Pending() == 0);
    requests_.push_back(events[0].frame);
    delivered_.clear();
    Answer(events[0].frame);
    return true;
  }

  int Read(std::span<std::uint8_t> into, int timeout_ms) override {
    FUZZ_CHECK(!into.empty() && timeout_ms >= 0);
    if (lost_) return kDeviceLost;
    ++clock_;
    if (pending_.empty()) {
      clock_ += static_cast<std::uint64_t>(timeout_ms);
      return 0;
    }
    const std::size_t n = std::min(pending_.size(), script_.Between(1, into.size()));
    for (std::size_t i = 0; i < n; ++i) {
      into[i] = pending_.front();
      delivered_.push_back(pending_.front());
      pending_.pop_front();
    }
    return static_cast<int>(n);
  }

  bool Lost() const { return lost_; }
  const std::vector<WireFrame>& Requests() const { return requests_; }
  // What the line carried since the last request.
  const Bytes& Delivered() const { return delivered_; }

 private:
  // Bytes left over from an earlier answer stay on the line, as late bytes would.
  void Answer(const WireFrame& request) {
    const WireFrame reply_shape{request.sequence, vzt::wire::ReplyCommand(request.command), {}};
    for (int step = 0; step < kMaxStepsPerAnswer && !script_.Empty(); ++step) {
      switch (script_.Byte() % 6) {
        case 0: Send(script_.CountedBytes()); break;
        case 1: Send(Encoded(reply_shape, script_.CountedBytes())); break;
        case 2: {
          const WireFrame other{script_.Byte(), script_.Byte(), {}};
          Send(Encoded(other, script_.CountedBytes()));
          break;
        }
        case 3: Send(Damaged(Encoded(reply_shape, script_.CountedBytes()))); break;
        case 4: lost_ = true; return;
        default: return;
      }
    }
  }

  Bytes Encoded(WireFrame frame, Bytes payload) const {
    frame.payload = std::move(payload);
    return vzt::EncodeFrame(frame);
  }

  Bytes Damaged(Bytes frame) {
    if (frame.empty()) return frame;
    const std::size_t at = script_.Between(0, frame.size() - 1);
    frame[at] ^= static_cast<std::uint8_t>(1u << script_.Between(0, 7));
    return frame;
  }

  void Send(const Bytes& bytes) { pending_.insert(pending_.end(), bytes.begin(), bytes.end()); }

  FuzzInput& script_;
  std::uint64_t& clock_;
  std::deque<std::uint8_t> pending_;
  Bytes delivered_;
  std::vector<WireFrame> requests_;
  bool lost_ = false;
};

bool Contains(const Bytes& haystack, const Bytes& needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) !=
         haystack.end();
}

void CheckRequests(const std::vector<WireFrame>& requests, std::size_t first, std::uint8_t command,
                   const Bytes& payload) {
  for (std::size_t i = first; i < requests.size(); ++i) {
    FUZZ_CHECK(requests[i].command == command && requests[i].payload == payload);
    // A late reply to the previous request must not pass for this one's.
    if (i > 0) FUZZ_CHECK(requests[i].sequence != requests[i - 1].sequence);
  }
}

void CheckReply(const vzt::TransferResult& result, const FuzzedLine& line, std::uint8_t command,
                std::size_t max_reply) {
  FUZZ_CHECK(!result.payload.empty());
  FUZZ_CHECK(result.payload.size() <= std::min(max_reply, vzt::wire::kMaxPayload));
  const WireFrame reply{line.Requests().back().sequence, vzt::wire::ReplyCommand(command),
                        result.payload};
  FUZZ_CHECK(Contains(line.Delivered(), vzt::EncodeFrame(reply)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  std::uint64_t clock = 0;
  FuzzedLine line(input, clock);
  vzt::ProtocolClient client(line, [&clock] { return clock; });
  vzt::TransferTiming timing;
  timing.attempts = static_cast<int>(input.Between(1, 6));
  timing.reply_allowance_ms = static_cast<int>(input.Between(0, 200));
  client.SetTiming(timing);

  for (int transfer = 0; transfer < 4 && !input.Empty(); ++transfer) {
    const std::uint8_t command = input.Byte();
    const Bytes payload = input.CountedBytes();
    const std::size_t max_reply = input.Byte();
    const int attempts = static_cast<int>(input.Between(0, 6));
    const std::size_t requests_before = line.Requests().size();
    const bool lost_before = line.Lost();

    const vzt::TransferResult result = client.Transfer(command, payload, max_reply, attempts);

    FUZZ_CHECK(result.attempts >= 1 && result.attempts <= (attempts > 0 ? attempts : timing.attempts));
    CheckRequests(line.Requests(), requests_before, command, payload);
    const std::size_t written = line.Requests().size() - requests_before;
    const bool oversized = payload.size() > vzt::wire::kMaxPayload;
    if (oversized) {
      FUZZ_CHECK(written == 0 && !result.Replied() && result.saw_bad_frame);
    } else if (!lost_before) {
      FUZZ_CHECK(written == static_cast<std::size_t>(result.attempts));
    }
    if (result.Replied()) CheckReply(result, line, command, max_reply);
    if (line.Lost() && !oversized) FUZZ_CHECK(result.outcome == vzt::TransferResult::kDeviceLost);
    if (!line.Lost()) FUZZ_CHECK(result.outcome != vzt::TransferResult::kDeviceLost);
  }
  return 0;
}
