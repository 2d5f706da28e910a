#pragma once

#include <array>
#include <cstdint>
#include <random>

#include "ecusim/EcuMemory.h"

namespace vzt {

// The lambda control loop of a running engine. The controller steps the gas actuator
// towards rich while the probe reads lean and towards lean while it reads rich, one step
// per its configured step time; the probe sees the mixture only after the gas has gone
// through the engine, a delay of a few revolutions, and switches between about 0.1 V
// (lean) and 0.9 V (rich). The delay makes the loop overshoot, so the voltage swings
// around the reference, faster at higher speed. The mixture the engine wants drifts a
// little at random; the same seed gives the same drift.
//
// The loop runs in fixed steps from the engine's start, so its state at a moment depends
// on the seed and the configuration only, not on when it is asked.
class ClosedLoop {
 public:
  explicit ClosedLoop(std::uint64_t seed = 1);

  void SetSeed(std::uint64_t seed);
  // Runs the loop up to ms after the simulator started.
  void AdvanceTo(std::uint64_t ms, const EcuMemory& memory);

  double LambdaVolts() const { return volts_; }
  std::uint8_t Actuator() const { return actuator_; }

  static constexpr std::uint64_t kStepMs = 5;

 private:
  void Restart();
  void Step(std::uint64_t ms, const EcuMemory& memory);
  int PositionSeen(std::uint64_t ms) const;

  std::uint64_t seed_;
  std::mt19937_64 random_;
  std::uint64_t now_ms_ = 0;
  bool started_ = false;
  double volts_ = 0;
  std::uint8_t actuator_ = 0;
  double drift_ = 0;
  std::uint64_t last_step_ms_ = 0;
  // Actuator positions of the last steps, for the engine's delay.
  std::array<std::uint8_t, 256> history_{};
  std::size_t history_at_ = 0;
};

}  // namespace vzt
