#pragma once

#include <cstdint>
#include <string>

namespace vzt {

// What the simulated line carried: the requests that reached the controller and what the
// line's faults did to the exchanges. A request that follows a faulted exchange with the same
// command and payload is the library asking again.
struct LineCounts {
  std::uint64_t requests = 0;
  std::uint64_t repeated_requests = 0;
  std::uint64_t requests_lost = 0;
  std::uint64_t replies_lost = 0;
  std::uint64_t replies_damaged = 0;

  // One "name value" line each, for --stats.
  std::string Text() const;
};

}  // namespace vzt
