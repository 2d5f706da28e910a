#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bench/soak/SoakOptions.h"
#include "ecusim/LineCounts.h"
#include "ecusim/SimulatorProcess.h"

namespace vzt::soak {

// The simulated controller on its bad line, as a device that can be unplugged and plugged in
// again: each plug-in starts the simulator anew on the same link and the same memory file,
// and each unplug ends it and adds up what its line carried.
class SimulatedController {
 public:
  explicit SimulatedController(const SoakOptions& options) : options_(options) {}
  ~SimulatedController() { Unplug(); }

  bool PlugIn();
  void Unplug();
  bool PluggedIn() const { return plugged_in_; }
  const std::string& LinkPath() const { return process_.LinkPath(); }
  // The controller's configuration memory as it last saved it.
  std::optional<std::array<std::uint8_t, 256>> Memory() const;
  // What the lines of every plug-in so far carried.
  const LineCounts& Counts() const { return counts_; }

 private:
  void AddCounts(const std::string& file);

  const SoakOptions& options_;
  SimulatorProcess process_;
  LineCounts counts_;
  int plug_ins_ = 0;
  bool plugged_in_ = false;
};

}  // namespace vzt::soak
