/*
 * Simulates the controller's side of the serial protocol. Handle wraps Answer's reply in a frame
 * with the request's sequence. Answer sends each command to a handler that works on the shared
 * EcuMemory, the command register, or live packets sampled from the engine model and the closed
 * loop. Identify, opening and closing a session, and capabilities need no session; every other
 * command is refused until OpenSession succeeds. Memory changes from writes, from an erase and
 * from Tick's acquisition of the default position call the listener.
 */
#include "ecusim/EcuController.h"

#include <algorithm>

#include "ecusim/EcuParameterTable.h"
#include "ecusim/EngineModel.h"

namespace vzt {

namespace {

constexpr std::uint32_t kPacketCode = 0x800;  // the live packet, serial code 0
constexpr std::uint32_t kCommandCode = 0;     // the reprogramming command value

// WriteAddress treats an erase command at the checkup address as a full erase, so that address
// must equal the wire library's erase address.
static_assert(kCheckupAddress == wire::kEraseAddress, "the library knows the erase address");

// The addresses from the lowest to the highest that a parameter owns.
wire::Capabilities BlockReadCapabilities() {
  // Low starts at the memory size and high at zero, so any parameter address replaces both. The
  // count covers low through high inclusive: addresses 10 and 200 give 191.
  unsigned low = EcuMemory::kSize;
  unsigned high = 0;
  for (const EcuParameter& p : EcuParameters()) {
    low = std::min<unsigned>(low, p.address);
    high = std::max<unsigned>(high, p.address);
  }
  return {wire::kFeatureBlockRead, static_cast<std::uint16_t>(low),
          static_cast<std::uint16_t>(high - low + 1),
          static_cast<std::uint8_t>(wire::kMaxBlockAddresses)};
}

// A selector with either index set names a table cell, not the plain value, so it does not match.
bool IsPlainValue(const wire::CodeSelector& s, std::uint32_t code) {
  return s.code == code && s.row == wire::kNoIndex && s.col == wire::kNoIndex;
}

}  // namespace

// A fresh controller acquires its default position once the engine has run for the default delay,
// just as after an erase.
EcuController::EcuController(EcuIdentity identity, EcuMemory& memory)
    : identity_(identity),
      memory_(memory),
      acquire_default_at_ms_(engine::kStartMs + engine::kDefaultAcquiredAfterMs) {}

WireFrame EcuController::Handle(const WireFrame& request, std::uint64_t ms) {
  return WireFrame{request.sequence, wire::ReplyCommand(request.command), Answer(request, ms)};
}

wire::Bytes EcuController::Answer(const WireFrame& request, std::uint64_t ms) {
  const wire::ByteView payload = request.payload;
  switch (request.command) {
    case wire::kIdentify: {
      const auto record = identity_.Record();
      return wire::DataReply(record);
    }
    case wire::kOpenSession:
      return OpenSession();
    case wire::kCloseSession:
      session_open_ = false;
      return wire::StatusReply(wire::kReplyOk);
    case wire::kCapabilities:
      // Without block reads, the question falls through to the session check and then ends as an
      // unknown command would.
      if (block_reads_) return Capabilities();
      break;
    default:
      break;
  }
  // Everything past the first switch needs an open session, and is refused before its payload is
  // decoded.
  if (!session_open_) return wire::StatusReply(wire::kReplyRefused);
  switch (request.command) {
    case wire::kReadAddress: return ReadAddress(payload);
    case wire::kWriteAddress: return WriteAddress(payload, ms);
    case wire::kReadBlock:
      if (block_reads_) return ReadBlock(payload);
      break;
    case wire::kReadCode: return ReadCode(payload);
    case wire::kWriteCode: return WriteCode(payload);
    case wire::kReadPacket: return ReadPacket(payload, ms);
    default: break;
  }
  return wire::StatusReply(wire::kReplyBadRequest);
}

wire::Bytes EcuController::OpenSession() {
  if (refuse_sessions_) return wire::StatusReply(wire::kReplyRefused);
  session_open_ = true;
  return wire::StatusReply(wire::kReplyOk);
}

wire::Bytes EcuController::ReadAddress(wire::ByteView payload) const {
  const auto address = wire::DecodeAddress(payload);
  if (!address) return wire::StatusReply(wire::kReplyBadRequest);
  const auto value = memory_.Read(*address);
  if (!value) return wire::StatusReply(wire::kReplyNotDefined);
  return wire::ByteReply(*value);
}

wire::Bytes EcuController::Capabilities() const {
  // A static local, so it is computed on first use and shared by every controller object.
  static const wire::Capabilities capabilities = BlockReadCapabilities();
  return wire::CapabilitiesReply(capabilities);
}

wire::Bytes EcuController::ReadBlock(wire::ByteView payload) const {
  const auto request = wire::DecodeBlockRequest(payload);
  if (!request) return wire::StatusReply(wire::kReplyBadRequest);
  wire::BlockBytes block(request->count);
  // Each entry takes whatever Read returns for its own address, so an undefined address does not
  // fail the whole reply.
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = memory_.Read(request->first + i);
  return wire::BlockReply(block);
}

wire::Bytes EcuController::WriteAddress(wire::ByteView payload, std::uint64_t ms) {
  const auto write = wire::DecodeAddressWrite(payload);
  if (!write) return wire::StatusReply(wire::kReplyBadRequest);
  if (!EcuMemory::IsDefined(write->address)) return wire::StatusReply(wire::kReplyNotDefined);
  // Ignored addresses get their OK without changing memory and without calling the listener.
  if (ignored_writes_.contains(static_cast<std::uint8_t>(write->address)))
    return wire::StatusReply(wire::kReplyOk);
  // The erase command written to the checkup address restores the factory memory instead of
  // storing the byte.
  if (write->address == kCheckupAddress && write->value == kEraseCommand)
    Erase(ms);
  else
    memory_.Write(write->address, write->value);
  Changed();
  return wire::StatusReply(wire::kReplyOk);
}

wire::Bytes EcuController::ReadCode(wire::ByteView payload) const {
  const auto selector = wire::DecodeCodeSelector(payload);
  if (!selector) return wire::StatusReply(wire::kReplyBadRequest);
  if (!IsPlainValue(*selector, kCommandCode)) return wire::StatusReply(wire::kReplyNotDefined);
  return wire::WordReply(command_register_);
}

wire::Bytes EcuController::WriteCode(wire::ByteView payload) {
  const auto write = wire::DecodeCodeWrite(payload);
  if (!write) return wire::StatusReply(wire::kReplyBadRequest);
  if (!IsPlainValue(write->selector, kCommandCode))
    return wire::StatusReply(wire::kReplyNotDefined);
  // Values above one byte are refused, and the register keeps its old value.
  if (write->value > 0xFF) return wire::StatusReply(wire::kReplyRefused);
  command_register_ = write->value;
  return wire::StatusReply(wire::kReplyOk);
}

wire::Bytes EcuController::ReadPacket(wire::ByteView payload, std::uint64_t ms) {
  const auto request = wire::DecodePacketRequest(payload);
  if (!request) return wire::StatusReply(wire::kReplyBadRequest);
  if (request->code != kPacketCode) return wire::StatusReply(wire::kReplyNotDefined);
  const engine::LivePacket packet = engine::Sample(ms, memory_, loop_);
  // The reply is the shorter of the asked size and the packet: asking for 8 bytes of a 20-byte
  // packet sends the first 8.
  const std::size_t size = std::min<std::size_t>(request->size, packet.size());
  return wire::DataReply(std::span(packet).first(size));
}

void EcuController::Erase(std::uint64_t ms) {
  memory_.RestoreFactory();
  // The erased controller learns its default position again.
  acquire_default_at_ms_ =
      std::max(ms, engine::kStartMs) + engine::kDefaultAcquiredAfterMs;
  // Counting from the engine's start at the earliest means an erase made before the engine runs
  // still waits the full delay after the start.
  default_pending_ = true;
}

void EcuController::Tick(std::uint64_t ms) {
  // Acts once per pending acquisition. The pending flag is cleared before the bit is checked, so a
  // bit already set is left alone and no change is reported.
  if (!default_pending_ || ms < acquire_default_at_ms_) return;
  default_pending_ = false;
  const std::uint8_t flags = memory_.Bytes()[kDefaultAcquiredAddress];
  if (flags & kDefaultAcquiredBit) return;
  memory_.Write(kDefaultAcquiredAddress, flags | kDefaultAcquiredBit);
  Changed();
}

void EcuController::Changed() {
  if (on_change_) on_change_();
}

}  // namespace vzt
