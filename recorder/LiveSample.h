#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vzt {

// How many live values a sample carries (the columns of LiveColumns).
inline constexpr int kLiveValueCount = 9;

// One live packet as it arrived: when, what it meant in user units, and its bytes.
// A gap sample marks where the link was lost; it carries no values and no bytes.
struct LiveSample {
  std::int64_t wallMs = 0;  // milliseconds since the Unix epoch
  double seconds = 0;       // since the start of the trace
  std::array<double, kLiveValueCount> values{};
  std::vector<std::uint8_t> packet;
  bool gap = false;
};

// A value the conversion could not give (shown n.d. elsewhere) is kept as NaN.
inline bool HasValue(double v) { return !std::isnan(v); }

}  // namespace vzt
