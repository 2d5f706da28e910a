#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vzt::soak {

// How long and how hard the soak runs. The defaults are the half-hour run of
// docs/benchmarks.md; ctest runs a short one.
struct SoakOptions {
  int seconds = 1800;
  double drop_rate = 0.05;
  double corrupt_rate = 0.05;
  int unplug_every_s = 180;
  int baud = 19200;
  int turnaround_ms = 2;
  unsigned seed = 1;
  // Memory is measured after this long (or a quarter of the run, whichever is shorter) and
  // again at the end.
  int rss_baseline_s = 60;
  // How much memory may grow between the two measures, in percent.
  int rss_growth_limit_percent = 10;
  // The longest stretch without live data that still counts as live data all along.
  double live_gap_limit_s = 10;
};

struct ParsedSoakOptions {
  std::optional<SoakOptions> options;
  std::string error;  // why there are none; empty with --help
};

ParsedSoakOptions ParseSoakOptions(std::span<const std::string_view> args);
std::string SoakUsage();

}  // namespace vzt::soak
