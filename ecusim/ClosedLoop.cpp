#include "ecusim/ClosedLoop.h"

#include <algorithm>
#include <cmath>

#include "ecusim/EcuParameterTable.h"
#include "ecusim/EngineModel.h"

namespace vzt {

namespace {

inline constexpr std::uint8_t kRichStepIdleAddress = 174;
inline constexpr std::uint8_t kLeanStepIdleAddress = 175;
inline constexpr std::uint8_t kRichStepCruiseAddress = 177;
inline constexpr std::uint8_t kLeanStepCruiseAddress = 178;
inline constexpr std::uint8_t kReferenceOffIdleAddress = 200;
inline constexpr std::uint8_t kReferencePowerAddress = 202;

constexpr double kLeanVolts = 0.1;
constexpr double kRichVolts = 0.9;
// How sharply the probe switches: volts per actuator step of mixture error.
constexpr double kProbeGain = 1.6;
// Revolutions between the gas entering and the exhaust reaching the probe, and the probe's
// own response time: even at high speed the loop overshoots by a few steps.
constexpr double kDelayRevolutions = 3;
constexpr double kProbeResponseMs = 80;
// Where the engine wants the actuator at idle, as a share of its range.
constexpr double kIdleShare = 0.35;
constexpr double kFullThrottleShare = 0.3;
// A loop asked after a long silence starts again this long before the moment asked.
constexpr std::uint64_t kLongestCatchUpMs = 30000;

struct Range {
  int low, high;
};

Range ActuatorRange(const EcuMemory& memory) {
  const auto& m = memory.Bytes();
  return {std::min(m[kMinApertureAddress], m[kMaxApertureAddress]),
          std::max(m[kMinApertureAddress], m[kMaxApertureAddress])};
}

std::uint64_t StepTimeMs(const EcuMemory& memory, std::uint8_t address) {
  return std::max<std::uint64_t>(memory.Bytes()[address], 2);
}

}  // namespace

ClosedLoop::ClosedLoop(std::uint64_t seed) : seed_(seed), random_(seed) {}

void ClosedLoop::SetSeed(std::uint64_t seed) {
  seed_ = seed;
  Restart();
}

void ClosedLoop::Restart() {
  random_.seed(seed_);
  started_ = false;
  now_ms_ = 0;
  volts_ = 0;
  drift_ = 0;
}

void ClosedLoop::AdvanceTo(std::uint64_t ms, const EcuMemory& memory) {
  if (ms < now_ms_) Restart();
  if (!engine::Running(ms)) {
    Restart();
    actuator_ = static_cast<std::uint8_t>(ActuatorRange(memory).low);
    return;
  }
  // Steps stay on the same grid of times whatever moment is asked.
  const std::uint64_t target = ms - ms % kStepMs;
  if (!started_ || target - now_ms_ > kLongestCatchUpMs) {
    const std::uint64_t from = std::max(engine::kStartMs, target > kLongestCatchUpMs ? target - kLongestCatchUpMs : 0);
    const Range range = ActuatorRange(memory);
    actuator_ = static_cast<std::uint8_t>(range.low + std::lround((range.high - range.low) * kIdleShare));
    history_.fill(actuator_);
    now_ms_ = from - from % kStepMs;
    last_step_ms_ = now_ms_;
    started_ = true;
  }
  while (now_ms_ < target) {
    now_ms_ += kStepMs;
    Step(now_ms_, memory);
  }
}

// The position the probe is reading now: the one of a few revolutions ago.
int ClosedLoop::PositionSeen(std::uint64_t ms) const {
  const double rpm = std::max(engine::Rpm(ms), 300u);
  const double delayMs = kDelayRevolutions * 60000.0 / rpm + kProbeResponseMs;
  const auto back = std::min<std::size_t>(static_cast<std::size_t>(delayMs / kStepMs), history_.size() - 1);
  return history_[(history_at_ + history_.size() - back) % history_.size()];
}

void ClosedLoop::Step(std::uint64_t ms, const EcuMemory& memory) {
  const auto& m = memory.Bytes();
  const Range range = ActuatorRange(memory);
  const double throttle = engine::Throttle(ms);

  // The mixture the engine wants moves with the load and wanders a little.
  std::normal_distribution<double> wander(0.0, 0.04);
  drift_ = std::clamp(drift_ * 0.9995 + wander(random_), -6.0, 6.0);
  const double wanted = range.low + (range.high - range.low) * (kIdleShare + kFullThrottleShare * throttle) + drift_;

  const double error = PositionSeen(ms) - wanted;  // above: rich
  volts_ = kLeanVolts + (kRichVolts - kLeanVolts) / (1 + std::exp(-error * kProbeGain));

  const bool idle = throttle < 0.05;
  const bool power = throttle > 0.9;
  const std::uint8_t referenceByte =
      idle ? m[kLambdaReferenceAddress] : power ? m[kReferencePowerAddress] : m[kReferenceOffIdleAddress];
  const bool rich = volts_ * 255 / 5 > referenceByte;
  const std::uint64_t stepMs =
      StepTimeMs(memory, rich ? (idle ? kLeanStepIdleAddress : kLeanStepCruiseAddress)
                              : (idle ? kRichStepIdleAddress : kRichStepCruiseAddress));
  if (ms - last_step_ms_ >= stepMs) {
    last_step_ms_ = ms;
    const int next = actuator_ + (rich ? -1 : 1);
    actuator_ = static_cast<std::uint8_t>(std::clamp(next, range.low, range.high));
  }
  history_at_ = (history_at_ + 1) % history_.size();
  history_[history_at_] = actuator_;
}

}  // namespace vzt
