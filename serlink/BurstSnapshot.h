#pragma once

#include <cstdint>
#include <optional>

#include "serlink/WireMessages.h"

namespace vzt {

// The configuration bytes that the block reads of one burst brought, so that the reads of
// the rest of the burst need no transfer. Pure: the caller passes the time; no I/O.
//
// It lives only for the burst: it is forgotten once no read came for kIdleMs, and once it
// is kMaxAgeMs old even while reads keep coming (a value polled again and again must still
// show what the controller changed by itself). A write that the controller took updates
// it; a write to the erase address, which changes every address, forgets it.
class BurstSnapshot {
 public:
  static constexpr std::uint64_t kIdleMs = 200;
  static constexpr std::uint64_t kMaxAgeMs = 1000;

  // Keeps the bytes of the addresses from `first` on, fetched from time `fetched_at` on
  // (the age counts from there) and complete at time `now`.
  void Take(std::uint16_t first, wire::BlockBytes bytes, std::uint64_t fetched_at,
            std::uint64_t now);
  // Whether there is a snapshot at time now; one that has outlived its burst is forgotten.
  bool Live(std::uint64_t now);
  bool Covers(std::uint16_t address) const;
  // The byte of a covered address, or nothing when the controller does not define it. A
  // read keeps the snapshot alive.
  std::optional<std::uint8_t> Read(std::uint16_t address, std::uint64_t now);
  // The controller stored value at address.
  void Written(std::uint16_t address, std::uint8_t value);
  void Drop();

 private:
  bool held_ = false;
  std::uint16_t first_ = 0;
  wire::BlockBytes bytes_;
  std::uint64_t fetched_at_ = 0;
  std::uint64_t last_read_ = 0;
};

}  // namespace vzt
