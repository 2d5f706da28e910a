/*
 * Decodes a stream of bytes into frames. Feed appends the new bytes to buffer_ and calls DecodeOne
 * until it needs more input, then erases the consumed prefix in one step. A frame is a start byte,
 * sequence, command and length at byte 3, then the payload and a two-byte CRC. Any frame-shaped
 * run that fails a check becomes an event and costs only its start byte, or the bytes up to the
 * next valid frame, so decoding resumes on the following start byte. start_ marks the consumed
 * bytes between Feed calls only during decoding; it is always zero when Feed returns.
 */
#include "serlink/FrameDecoder.h"

#include <algorithm>

#include "serlink/Crc16.h"

namespace vzt {

FrameDecoder::FrameDecoder(std::size_t max_payload) { SetMaxPayload(max_payload); }

void FrameDecoder::SetMaxPayload(std::size_t max_payload) {
  // A caller can lower the payload limit but never raise it above the protocol's.
  max_payload_ = std::min(max_payload, wire::kMaxPayload);
}

std::vector<DecodeEvent> FrameDecoder::Feed(std::span<const std::uint8_t> bytes) {
  std::vector<DecodeEvent> events;
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  while (DecodeOne(events)) {
  }
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
  start_ = 0;
  return events;
}

void FrameDecoder::Reset() {
  buffer_.clear();
  start_ = 0;
}

bool FrameDecoder::DecodeOne(std::vector<DecodeEvent>& events) {
  SkipToStartByte();
  const auto unread = Unread();
  if (unread.size() < wire::kHeaderSize) return false;
  // The length byte limits any payload to 255 bytes; the header was just checked to be long enough
  // to hold it.
  const std::size_t length = unread[3];
  if (length > max_payload_) {
    events.push_back({DecodeEvent::kOversized, {}});
    Drop(1);
    return true;
  }
  const std::size_t total = EncodedFrameSize(length);
  // The frame is not complete yet. Bytes are kept waiting for the rest unless a complete, valid
  // frame starts somewhere after this start byte; then everything before that frame is reported as
  // one truncated frame.
  if (unread.size() < total) {
    const std::size_t next = NextValidFrame(1);
    // No valid frame follows, so returning false keeps the partial frame buffered for the next
    // Feed.
    if (next == unread.size()) return false;
    events.push_back({DecodeEvent::kTruncated, {}});
    Drop(next);
    return true;
  }
  // Dropping only the start byte lets a real frame that begins inside the rejected one still be
  // found.
  if (!ValidFrameAt(0)) {
    events.push_back({DecodeEvent::kBadChecksum, {}});
    Drop(1);
    return true;
  }
  WireFrame frame;
  frame.sequence = unread[1];
  frame.command = unread[2];
  const auto payload = unread.subspan(wire::kHeaderSize, length);
  frame.payload.assign(payload.begin(), payload.end());
  events.push_back({DecodeEvent::kFrame, std::move(frame)});
  Drop(total);
  return true;
}

bool FrameDecoder::ValidFrameAt(std::size_t at) const {
  const auto bytes = Unread().subspan(at);
  if (bytes.size() < wire::kHeaderSize || bytes[0] != wire::kStartOfFrame) return false;
  const std::size_t length = bytes[3];
  const std::size_t total = EncodedFrameSize(length);
  if (length > max_payload_ || bytes.size() < total) return false;
  const auto covered = bytes.subspan(1, wire::kHeaderSize - 1 + length);
  // The CRC is the last two bytes, high byte first: 0x12 then 0x34 reads as 0x1234. It covers
  // everything from the sequence byte through the payload, but not the start byte.
  const std::size_t crc_at = total - 2;
  const auto received = static_cast<std::uint16_t>(bytes[crc_at] << 8 | bytes[crc_at + 1]);
  return Crc16(covered) == received;
}

std::size_t FrameDecoder::NextValidFrame(std::size_t from) const {
  const std::size_t size = Unread().size();
  for (std::size_t at = from; at < size; ++at) {
    if (ValidFrameAt(at)) return at;
  }
  // The unread size stands for "no valid frame found".
  return size;
}

void FrameDecoder::SkipToStartByte() {
  const auto unread = Unread();
  const auto start = std::find(unread.begin(), unread.end(), wire::kStartOfFrame);
  Drop(static_cast<std::size_t>(start - unread.begin()));
}

}  // namespace vzt
