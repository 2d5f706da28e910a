#pragma once

// Payloads of the requests and replies, built and checked in one place for both ends of the
// wire. Every parser checks the exact length and returns nothing for a malformed payload.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "serlink/WireProtocol.h"

namespace vzt::wire {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

struct AddressWrite {
  std::uint16_t address = 0;
  std::uint8_t value = 0;
};

// A value reached by request code, optionally an element (row, column) of a table.
struct CodeSelector {
  std::uint32_t code = 0;
  std::uint16_t row = kNoIndex;
  std::uint16_t col = kNoIndex;
};

struct CodeWrite {
  CodeSelector selector;
  std::uint32_t value = 0;
};

struct PacketRequest {
  std::uint32_t code = 0;
  std::uint8_t size = 0;
};

// What a controller tells about itself when the link opens.
struct Capabilities {
  std::uint8_t features = 0;  // kFeature... bits
  // The configuration range a block read covers: first address and number of addresses.
  std::uint16_t first = 0;
  std::uint16_t count = 0;
  // The most addresses one block read may ask for.
  std::uint8_t max_block = 0;

  bool operator==(const Capabilities&) const = default;
};

// Consecutive addresses from `first` on.
struct BlockRequest {
  std::uint16_t first = 0;
  std::uint8_t count = 0;
};

// The bytes of a block's addresses in order; none for an address the controller does not
// define.
using BlockBytes = std::vector<std::optional<std::uint8_t>>;

Bytes EncodeAddress(std::uint16_t address);
std::optional<std::uint16_t> DecodeAddress(ByteView payload);
Bytes EncodeAddressWrite(const AddressWrite& write);
std::optional<AddressWrite> DecodeAddressWrite(ByteView payload);
Bytes EncodeCodeSelector(const CodeSelector& selector);
std::optional<CodeSelector> DecodeCodeSelector(ByteView payload);
Bytes EncodeCodeWrite(const CodeWrite& write);
std::optional<CodeWrite> DecodeCodeWrite(ByteView payload);
Bytes EncodePacketRequest(const PacketRequest& request);
std::optional<PacketRequest> DecodePacketRequest(ByteView payload);
Bytes EncodeBlockRequest(const BlockRequest& request);
// Also nothing for a count of 0 or beyond kMaxBlockAddresses.
std::optional<BlockRequest> DecodeBlockRequest(ByteView payload);

// Replies: a status byte, then the data of a successful reply.
Bytes StatusReply(std::uint8_t status);
Bytes ByteReply(std::uint8_t value);
Bytes WordReply(std::uint32_t value);
Bytes DataReply(ByteView data);
std::optional<std::uint8_t> DecodeByteData(ByteView data);
std::optional<std::uint32_t> DecodeWordData(ByteView data);

Bytes CapabilitiesReply(const Capabilities& capabilities);
std::optional<Capabilities> DecodeCapabilitiesData(ByteView data);

// A block's data: one presence bit per address (bit i % 8 of byte i / 8, the rest of the
// last byte 0), then the values of the present addresses in order.
Bytes BlockReply(const BlockBytes& block);
// The data of a reply to a block read of `count` addresses; nothing unless its length and
// its presence bits agree exactly.
std::optional<BlockBytes> DecodeBlockData(ByteView data, std::size_t count);
// The longest data a block of `count` addresses can have: every address present.
std::size_t MaxBlockDataSize(std::size_t count);

}  // namespace vzt::wire
