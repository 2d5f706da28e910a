/*
 * Builds and parses the payloads of the link's wire messages: requests by address, by code
 * selector, for a packet or a block, and replies that begin with a status byte. Every field of
 * more than one byte is big-endian. Each decoder reads through ByteReader and returns a value only
 * when the payload was used up exactly, so a payload one byte short or one byte long decodes to
 * nothing. A block reply carries a presence bitmap, then the values of the present addresses only.
 */
#include "serlink/WireMessages.h"

#include <algorithm>

namespace vzt::wire {

namespace {

// Reads big-endian fields and remembers whether it ever ran past the end.
class ByteReader {
 public:
  explicit ByteReader(ByteView bytes) : bytes_(bytes) {}

  // Builds the value from width bytes, most significant first. Running out sets overrun_ and
  // returns 0, and so does every later call, because position_ stays at the end. Example: bytes
  // 0x12 0x34 with width 2 give 0x1234.
  std::uint32_t Take(std::size_t width) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
      if (position_ >= bytes_.size()) {
        overrun_ = true;
        return 0;
      }
      value = value << 8 | bytes_[position_++];
    }
    return value;
  }
  std::uint8_t U8() { return static_cast<std::uint8_t>(Take(1)); }
  std::uint16_t U16() { return static_cast<std::uint16_t>(Take(2)); }
  std::uint32_t U32() { return Take(4); }
  // Every byte read and none missing.
  bool Exact() const { return !overrun_ && position_ == bytes_.size(); }

 private:
  ByteView bytes_;
  std::size_t position_ = 0;
  bool overrun_ = false;
};

// One presence bit per address, rounded up to whole bytes: 8 addresses need 1 byte, 9 need 2.
std::size_t PresenceBytes(std::size_t count) { return (count + 7) / 8; }

// Appends the low width bytes of value, highest first, and drops any higher bits: Put(out, 0x1234,
// 2) appends 0x12 0x34.
void Put(Bytes& out, std::uint32_t value, std::size_t width) {
  for (std::size_t i = width; i-- > 0;) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The fields are already read by the time this runs. The value is kept only if no read overran and
// no byte was left over.
template <class T>
std::optional<T> IfExact(const ByteReader& reader, const T& value) {
  if (!reader.Exact()) return std::nullopt;
  return value;
}

// Layout: a 4-byte code, a 2-byte row and a 2-byte col, 8 bytes in all. A CodeWrite adds a 4-byte
// value after them.
CodeSelector ReadSelector(ByteReader& reader) {
  CodeSelector selector;
  selector.code = reader.U32();
  selector.row = reader.U16();
  selector.col = reader.U16();
  return selector;
}

void PutSelector(Bytes& out, const CodeSelector& selector) {
  Put(out, selector.code, 4);
  Put(out, selector.row, 2);
  Put(out, selector.col, 2);
}

}  // namespace

Bytes EncodeAddress(std::uint16_t address) {
  Bytes out;
  Put(out, address, 2);
  return out;
}

std::optional<std::uint16_t> DecodeAddress(ByteView payload) {
  ByteReader reader(payload);
  const std::uint16_t address = reader.U16();
  return IfExact(reader, address);
}

Bytes EncodeAddressWrite(const AddressWrite& write) {
  Bytes out = EncodeAddress(write.address);
  out.push_back(write.value);
  return out;
}

std::optional<AddressWrite> DecodeAddressWrite(ByteView payload) {
  ByteReader reader(payload);
  AddressWrite write;
  write.address = reader.U16();
  write.value = reader.U8();
  return IfExact(reader, write);
}

Bytes EncodeCodeSelector(const CodeSelector& selector) {
  Bytes out;
  PutSelector(out, selector);
  return out;
}

std::optional<CodeSelector> DecodeCodeSelector(ByteView payload) {
  ByteReader reader(payload);
  const CodeSelector selector = ReadSelector(reader);
  return IfExact(reader, selector);
}

Bytes EncodeCodeWrite(const CodeWrite& write) {
  Bytes out;
  PutSelector(out, write.selector);
  Put(out, write.value, 4);
  return out;
}

std::optional<CodeWrite> DecodeCodeWrite(ByteView payload) {
  ByteReader reader(payload);
  CodeWrite write;
  write.selector = ReadSelector(reader);
  write.value = reader.U32();
  return IfExact(reader, write);
}

Bytes EncodePacketRequest(const PacketRequest& request) {
  Bytes out;
  Put(out, request.code, 4);
  out.push_back(request.size);
  return out;
}

std::optional<PacketRequest> DecodePacketRequest(ByteView payload) {
  ByteReader reader(payload);
  PacketRequest request;
  request.code = reader.U32();
  request.size = reader.U8();
  return IfExact(reader, request);
}

Bytes EncodeBlockRequest(const BlockRequest& request) {
  Bytes out = EncodeAddress(request.first);
  out.push_back(request.count);
  return out;
}

std::optional<BlockRequest> DecodeBlockRequest(ByteView payload) {
  ByteReader reader(payload);
  BlockRequest request;
  request.first = reader.U16();
  request.count = reader.U8();
  // A count of 0 or above kMaxBlockAddresses is refused even when the payload length is exact.
  if (request.count == 0 || request.count > kMaxBlockAddresses) return std::nullopt;
  return IfExact(reader, request);
}

Bytes StatusReply(std::uint8_t status) { return Bytes{status}; }

Bytes ByteReply(std::uint8_t value) { return Bytes{kReplyOk, value}; }

Bytes WordReply(std::uint32_t value) {
  Bytes out{kReplyOk};
  Put(out, value, 4);
  return out;
}

// The status byte kReplyOk, then the data unchanged.
Bytes DataReply(ByteView data) {
  Bytes out(1 + data.size(), kReplyOk);
  std::copy(data.begin(), data.end(), out.begin() + 1);
  return out;
}

std::optional<std::uint8_t> DecodeByteData(ByteView data) {
  ByteReader reader(data);
  const std::uint8_t value = reader.U8();
  return IfExact(reader, value);
}

std::optional<std::uint32_t> DecodeWordData(ByteView data) {
  ByteReader reader(data);
  const std::uint32_t value = reader.U32();
  return IfExact(reader, value);
}

Bytes CapabilitiesReply(const Capabilities& capabilities) {
  Bytes out{kReplyOk, capabilities.features};
  Put(out, capabilities.first, 2);
  Put(out, capabilities.count, 2);
  out.push_back(capabilities.max_block);
  return out;
}

std::optional<Capabilities> DecodeCapabilitiesData(ByteView data) {
  ByteReader reader(data);
  Capabilities capabilities;
  capabilities.features = reader.U8();
  capabilities.first = reader.U16();
  capabilities.count = reader.U16();
  capabilities.max_block = reader.U8();
  return IfExact(reader, capabilities);
}

// The largest block data for count addresses is the bitmap plus one byte per address, which is
// reached only when every address is present. Example: 10 addresses give 2 + 10 = 12 bytes.
std::size_t MaxBlockDataSize(std::size_t count) { return PresenceBytes(count) + count; }

// Address i is present when bit i%8 of presence byte i/8 is set. Values follow in address order,
// and an absent address takes no byte. Example: three addresses with only 0 and 2 present give the
// bytes kReplyOk, 0x05, value0, value2.
Bytes BlockReply(const BlockBytes& block) {
  Bytes out(1 + PresenceBytes(block.size()), 0);
  out[0] = kReplyOk;
  for (std::size_t i = 0; i < block.size(); ++i) {
    if (!block[i]) continue;
    out[1 + i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
    out.push_back(*block[i]);
  }
  return out;
}

// Checks every bit of the bitmap, including the padding bits past count. Each set bit takes the
// next value byte.
std::optional<BlockBytes> DecodeBlockData(ByteView data, std::size_t count) {
  const std::size_t presence = PresenceBytes(count);
  if (data.size() < presence) return std::nullopt;
  BlockBytes block(count);
  std::size_t next_value = presence;
  for (std::size_t i = 0; i < presence * 8; ++i) {
    if (!(data[i / 8] & (1u << (i % 8)))) continue;
    // A presence bit beyond the block, or more values claimed than sent.
    if (i >= count || next_value >= data.size()) return std::nullopt;
    block[i] = data[next_value++];
  }
  // Bytes left after the value for the last set bit mean the reply does not match its bitmap.
  if (next_value != data.size()) return std::nullopt;
  return block;
}

}  // namespace vzt::wire
