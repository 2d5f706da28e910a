// The data of a block-read reply and of a capabilities reply, as the library takes them from
// the wire, for any bytes and any count asked for:
// - a block is taken only with exactly the count asked for, and only when encoding it again
//   gives back exactly the bytes received: no byte is made up, moved or left out;
// - capabilities are taken only at their exact size, and encode back to the same bytes.
// The data sits in a heap block of its exact size, so a read past it is caught.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzInput.h"
#include "serlink/WireMessages.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace wire = vzt::wire;

// The reply's data after its status byte.
bool SameData(const Bytes& reply, const Bytes& data) {
  return reply.size() == data.size() + 1 && reply.front() == wire::kReplyOk &&
         std::equal(data.begin(), data.end(), reply.begin() + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vzt::fuzz::FuzzInput input(data, size);
  // Counts past what one block may ask for are tried too.
  const std::size_t count = input.Between(0, 255);
  const Bytes received = input.RestBytes();

  if (const auto block = wire::DecodeBlockData(received, count)) {
    FUZZ_CHECK(block->size() == count);
    FUZZ_CHECK(received.size() <= wire::MaxBlockDataSize(count));
    FUZZ_CHECK(SameData(wire::BlockReply(*block), received));
  }
  if (const auto capabilities = wire::DecodeCapabilitiesData(received)) {
    FUZZ_CHECK(received.size() == wire::kCapabilitiesSize);
    FUZZ_CHECK(SameData(wire::CapabilitiesReply(*capabilities), received));
  }
  return 0;
}
