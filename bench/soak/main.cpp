// The soak program: the data module against the simulated controller on a bad line for a
// long time (docs/benchmarks.md). Not run by ctest except in its short form.

#include <cstdio>
#include <string_view>
#include <vector>

#include "bench/soak/SoakOptions.h"
#include "bench/soak/SoakRun.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const vzt::soak::ParsedSoakOptions parsed = vzt::soak::ParseSoakOptions(args);
  if (!parsed.options) {
    if (!parsed.error.empty()) std::fprintf(stderr, "soak: %s\n", parsed.error.c_str());
    std::fputs(vzt::soak::SoakUsage().c_str(), parsed.error.empty() ? stdout : stderr);
    return parsed.error.empty() ? 0 : 2;
  }
  const vzt::soak::SoakOptions& o = *parsed.options;
  std::printf("soak: %d s on a line losing %.0f %% of frames and damaging %.0f %% of replies, "
              "unplugged every %d s\n",
              o.seconds, o.drop_rate * 100, o.corrupt_rate * 100, o.unplug_every_s);
  std::fflush(stdout);
  vzt::soak::SoakRun run(o);
  const vzt::soak::SoakReport report = run.Run();
  std::fputs(report.Text().c_str(), stdout);
  return report.Passed() ? 0 : 1;
}
