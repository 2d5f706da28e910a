/*
 * Runs the simulator process from each plug-in to the next unplug, on the same link and memory
 * file; the line statistics each run writes are added to the totals only at unplug, so a run still
 * going is not yet in Counts.
 */
#include "bench/soak/SimulatedController.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace vzt::soak {

bool SimulatedController::PlugIn() {
  if (plugged_in_) return true;
  // plug_ins_ rises before the seed is built, so with seed 1 the first plug-in uses 1001 and the
  // second 1002.
  ++plug_ins_;
  // Each plug-in its own fault sequence, so that the run does not repeat itself.
  const std::vector<std::string> args = {
      "--eeprom", process_.EepromPath(),
      "--stats", process_.PathOf("stats"),
      "--baud", std::to_string(options_.baud),
      "--turnaround", std::to_string(options_.turnaround_ms),
      "--drop-rate", std::to_string(options_.drop_rate),
      "--corrupt-rate", std::to_string(options_.corrupt_rate),
      "--seed", std::to_string(options_.seed * 1000u + static_cast<unsigned>(plug_ins_))};
  // A failed start stays unplugged, so the next PlugIn tries again with the next seed.
  plugged_in_ = process_.Start(args);
  return plugged_in_;
}

void SimulatedController::Unplug() {
  if (!plugged_in_) return;
  process_.Stop();
  plugged_in_ = false;
  AddCounts(process_.PathOf("stats"));
}

void SimulatedController::AddCounts(const std::string& file) {
  std::ifstream in(file);
  std::string name;
  std::uint64_t value = 0;
  // The file is read as name-value pairs; unknown names are skipped, and reading stops at the
  // first pair that does not parse, or at once if the file is missing.
  while (in >> name >> value) {
    if (name == "requests") counts_.requests += value;
    if (name == "repeated_requests") counts_.repeated_requests += value;
    if (name == "requests_lost") counts_.requests_lost += value;
    if (name == "replies_lost") counts_.replies_lost += value;
    if (name == "replies_damaged") counts_.replies_damaged += value;
  }
}

std::optional<std::array<std::uint8_t, 256>> SimulatedController::Memory() const {
  std::ifstream in(process_.EepromPath(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Any other size, a missing file included, gives no image.
  if (bytes.size() != 256) return std::nullopt;
  std::array<std::uint8_t, 256> image{};
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(bytes[i]);
  return image;
}

}  // namespace vzt::soak
