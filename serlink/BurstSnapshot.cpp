/*
 * Holds one burst's block bytes, indexed from first_, under two clocks: Read moves last_read_,
 * while fetched_at_ is fixed at Take. Live therefore drops it after kIdleMs without reads, or
 * kMaxAgeMs after fetching.
 */
#include "serlink/BurstSnapshot.h"

#include "serlink/WireProtocol.h"

namespace vzt {

void BurstSnapshot::Take(std::uint16_t first, wire::BlockBytes bytes, std::uint64_t fetched_at,
                         std::uint64_t now) {
  held_ = true;
  first_ = first;
  bytes_ = std::move(bytes);
  fetched_at_ = fetched_at;
  last_read_ = now;
}

bool BurstSnapshot::Live(std::uint64_t now) {
  // Taken with fetched_at 0 and read at 240, it is dropped by Live at 441, since 441 - 240 exceeds
  // 200.
  if (held_ && (now - last_read_ > kIdleMs || now - fetched_at_ > kMaxAgeMs)) Drop();
  return held_;
}

bool BurstSnapshot::Covers(std::uint16_t address) const {
  return held_ && address >= first_ && static_cast<std::size_t>(address - first_) < bytes_.size();
}

std::optional<std::uint8_t> BurstSnapshot::Read(std::uint16_t address, std::uint64_t now) {
  if (!Covers(address)) return std::nullopt;
  last_read_ = now;
  return bytes_[address - first_];
}

void BurstSnapshot::Written(std::uint16_t address, std::uint8_t value) {
  if (address == wire::kEraseAddress) {
    Drop();
    return;
  }
  if (!Covers(address)) return;
  auto& byte = bytes_[address - first_];
  // The controller took a write where its block said there is nothing: believe neither.
  if (!byte) {
    Drop();
    return;
  }
  byte = value;
}

void BurstSnapshot::Drop() {
  held_ = false;
  bytes_.clear();
}

}  // namespace vzt
