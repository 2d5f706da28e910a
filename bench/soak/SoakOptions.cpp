/*
 * Turns the soak's command line into SoakOptions by looking each name up in a fixed table whose
 * entry parses the value, checks its range and stores it in one field; what is not given keeps its
 * default. An unknown name or a bad value gives no options and an error; --help gives no options
 * and no error.
 */
#include "bench/soak/SoakOptions.h"

#include <charconv>
#include <functional>
#include <vector>

namespace vzt::soak {

namespace {

// Takes the whole text or nothing: an empty string, trailing characters or a value outside [low,
// high] return false and leave out untouched; e.g. "12x" stops at the x, so ptr != end rejects it.
template <class T>
bool Parse(std::string_view text, T low, T high, T& out) {
  T value{};
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || value < low || value > high) return false;
  out = value;
  return true;
}

struct Option {
  std::string_view name;
  std::function<bool(std::string_view, SoakOptions&)> apply;
};

// Built once, on first use; each entry's bounds share the type of its field, so --seed parses as
// unsigned and the rates as doubles.
const std::vector<Option>& Options() {
  static const std::vector<Option> options = {
      {"--seconds", [](auto v, SoakOptions& o) { return Parse(v, 1, 7 * 86400, o.seconds); }},
      {"--drop-rate", [](auto v, SoakOptions& o) { return Parse(v, 0.0, 0.5, o.drop_rate); }},
      {"--corrupt-rate", [](auto v, SoakOptions& o) { return Parse(v, 0.0, 0.5, o.corrupt_rate); }},
      {"--unplug-every", [](auto v, SoakOptions& o) { return Parse(v, 1, 86400, o.unplug_every_s); }},
      {"--baud", [](auto v, SoakOptions& o) { return Parse(v, 0, 4000000, o.baud); }},
      {"--turnaround", [](auto v, SoakOptions& o) { return Parse(v, 0, 1000, o.turnaround_ms); }},
      {"--seed", [](auto v, SoakOptions& o) { return Parse(v, 0u, 4294967295u, o.seed); }},
      {"--rss-after", [](auto v, SoakOptions& o) { return Parse(v, 1, 86400, o.rss_baseline_s); }},
      {"--rss-growth-limit",
       [](auto v, SoakOptions& o) { return Parse(v, 0, 1000, o.rss_growth_limit_percent); }},
  };
  return options;
}

}  // namespace

ParsedSoakOptions ParseSoakOptions(std::span<const std::string_view> args) {
  SoakOptions options;
  // Every option but --help takes a value: they come in pairs.
  for (std::size_t i = 0; i < args.size(); i += 2) {
    // --help counts only where a name is expected: "--seconds --help" hands it to --seconds as a
    // value, which fails.
    if (args[i] == "--help") return {};
    const Option* found = nullptr;
    for (const Option& o : Options())
      if (o.name == args[i]) found = &o;
    if (!found) return {std::nullopt, "unknown option " + std::string(args[i])};
    // A name in last place has no value: {"--seed"} gives i + 1 = 1 = size, reported as a bad
    // value.
    if (i + 1 >= args.size() || !found->apply(args[i + 1], options))
      return {std::nullopt, "bad value for " + std::string(args[i])};
  }
  // A name given twice keeps its last value.
  return {options, {}};
}

std::string SoakUsage() {
  return "usage: soak [options]\n"
         "Drives the data module through the communication library against the simulated\n"
         "controller on a bad line: live data all along, edits of random parameters to\n"
         "random valid values, saves and loads, and the device unplugged and plugged in\n"
         "again. Checks that the controller holds what the program believes it wrote, that\n"
         "no operation reported a success that did not happen, that memory stays flat and\n"
         "that no thread is left behind; reports transfers, retries, failures and the\n"
         "largest latency. Exit status 0 when every check held.\n\n"
         "options:\n"
         "  --seconds N        how long (default 1800)\n"
         "  --drop-rate P      frames lost, each way (default 0.05)\n"
         "  --corrupt-rate P   replies damaged (default 0.05)\n"
         "  --unplug-every S   unplug the device every S seconds (default 180)\n"
         "  --baud N           the line's emulated speed (default 19200; 0: no wire time)\n"
         "  --turnaround MS    the controller's pause before a reply (default 2)\n"
         "  --seed N           the random choices and the line's faults (default 1)\n"
         "  --rss-after S      measure memory after S seconds (default 60, at most a\n"
         "                     quarter of the run), then again at the end\n"
         "  --rss-growth-limit P  how much memory may grow between the two, in percent\n"
         "                     (default 10)\n";
}

}  // namespace vzt::soak
