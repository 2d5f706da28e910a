/*
 * Renders a SoakReport as fixed lines of text, one per area (operations, live data, transfers,
 * line faults, belief checks, memory and threads), then one line per problem and a final verdict.
 */
#include "bench/soak/SoakReport.h"

#include <cstdio>

namespace vzt::soak {

namespace {

// Lines longer than 255 characters are cut short; the values must match the format's conversions,
// which is why counts go through unsigned long long.
std::string Format(const char* format, auto... values) {
  char line[256];
  std::snprintf(line, sizeof line, format, values...);
  return line;
}

// A zero whole gives 0 instead of dividing by zero; e.g. 3 of 200 gives 1.5.
double Percent(std::uint64_t part, std::uint64_t whole) {
  return whole == 0 ? 0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

}  // namespace

std::string SoakReport::Text() const {
  using U = unsigned long long;
  std::string text;
  text += Format("soak: %.0f s: %llu edits, %llu saves, %llu loads, %llu unplugs; %llu failed as "
                 "reported, %llu full re-reads after them\n",
                 seconds, U{edits}, U{saves}, U{loads}, U{unplugs}, U{failed_operations},
                 U{resyncs});
  text += Format("soak: live data: %llu updates, longest gap %.1f s\n", U{live_updates},
                 longest_live_gap_s);
  text += Format("soak: transfers: %llu (%llu writes), %llu failed (%.2f %%), largest latency "
                 "%.0f ms (%s)\n",
                 U{transfers}, U{writes}, U{failed_transfers}, Percent(failed_transfers, transfers),
                 largest_latency_ms, slowest_operation.c_str());
  text += Format("soak: line: %llu requests, %llu asked again after a fault (%.1f %%); lost %llu "
                 "requests and %llu replies, damaged %llu replies\n",
                 U{line.requests}, U{line.repeated_requests},
                 Percent(line.repeated_requests, line.requests), U{line.requests_lost},
                 U{line.replies_lost}, U{line.replies_damaged});
  text += Format("soak: controller memory against the program's belief: %llu checks\n",
                 U{belief_checks});
  // Growth is the end measure against the baseline in percent, e.g. 110 MB against 100 MB gives
  // +10.0 %; with no baseline it shows 0.
  text += Format("soak: memory: %.1f MB after %.0f s, %.1f MB at the end (%+.1f %%); threads at "
                 "the end: %d\n",
                 rss_baseline_mb, rss_baseline_at_s, rss_end_mb,
                 rss_baseline_mb > 0 ? (rss_end_mb / rss_baseline_mb - 1) * 100 : 0.0,
                 threads_at_end);
  for (const std::string& problem : problems) text += "soak: PROBLEM: " + problem + "\n";
  // The verdict rests on the problems alone, not on any count shown above.
  text += Passed() ? "soak: every check held\n" : "soak: FAILED\n";
  return text;
}

}  // namespace vzt::soak
