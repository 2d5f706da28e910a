#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ecusim/LineCounts.h"

namespace vzt::soak {

// What a soak run did and found. Every broken expectation is one line of `problems`.
struct SoakReport {
  double seconds = 0;
  std::uint64_t edits = 0;
  std::uint64_t saves = 0;
  std::uint64_t loads = 0;
  std::uint64_t unplugs = 0;
  std::uint64_t failed_operations = 0;  // reported as failed by the program
  std::uint64_t resyncs = 0;            // full re-reads after an uncertain operation
  std::uint64_t belief_checks = 0;
  std::uint64_t live_updates = 0;
  double longest_live_gap_s = 0;

  std::uint64_t transfers = 0;
  std::uint64_t failed_transfers = 0;
  std::uint64_t writes = 0;
  double largest_latency_ms = 0;
  std::string slowest_operation;
  LineCounts line;

  double rss_baseline_mb = 0;
  double rss_baseline_at_s = 0;
  double rss_end_mb = 0;
  int threads_at_end = 0;

  std::vector<std::string> problems;

  bool Passed() const { return problems.empty(); }
  std::string Text() const;
};

}  // namespace vzt::soak
