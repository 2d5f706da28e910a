#include <gtest/gtest.h>

#include <vector>

#include "ecusim/ClosedLoop.h"
#include "ecusim/EcuParameterTable.h"
#include "ecusim/EngineModel.h"

namespace vzt {
namespace {

using namespace engine;

// Lambda voltage every 5 ms over a stretch of the engine's loop.
std::vector<double> Trace(const EcuMemory& memory, std::uint64_t from, std::uint64_t to,
                          std::uint64_t seed = 1) {
  ClosedLoop loop(seed);
  std::vector<double> volts;
  for (std::uint64_t ms = from; ms < to; ms += ClosedLoop::kStepMs) {
    loop.AdvanceTo(ms, memory);
    volts.push_back(loop.LambdaVolts());
  }
  return volts;
}

// Crossings of the middle voltage per second.
double SwitchesPerSecond(const std::vector<double>& volts) {
  int switches = 0;
  for (std::size_t i = 1; i < volts.size(); ++i) switches += (volts[i - 1] < 0.5) != (volts[i] < 0.5);
  return switches / (static_cast<double>(volts.size()) * ClosedLoop::kStepMs / 1000);
}

// The engine's loop (EngineModel): idle up to 6 s after its start, 3000 RPM from 8 to 11 s.
constexpr std::uint64_t kIdleFrom = kStartMs + 1000, kIdleTo = kStartMs + 6000;
constexpr std::uint64_t kCruiseFrom = kStartMs + 8000, kCruiseTo = kStartMs + 11000;

TEST(ClosedLoop, LambdaSwitchesBetweenLeanAndRich) {
  const EcuMemory memory;
  const auto volts = Trace(memory, kIdleFrom, kIdleTo);
  EXPECT_LT(*std::min_element(volts.begin(), volts.end()), 0.2);
  EXPECT_GT(*std::max_element(volts.begin(), volts.end()), 0.8);
  EXPECT_GT(SwitchesPerSecond(volts), 1.0);
  // A switching signal: most of the time near one end, not in the middle.
  const auto middle = std::count_if(volts.begin(), volts.end(), [](double v) { return v > 0.3 && v < 0.7; });
  EXPECT_LT(static_cast<double>(middle), 0.5 * static_cast<double>(volts.size()));
}

TEST(ClosedLoop, SwitchesFasterAtHigherSpeed) {
  EcuMemory memory;
  // The same step times at idle and cruise, so that only the speed differs.
  for (std::uint8_t address : {174, 175, 177, 178}) ASSERT_TRUE(memory.Write(address, 40));
  EXPECT_GT(SwitchesPerSecond(Trace(memory, kCruiseFrom, kCruiseTo)),
            1.5 * SwitchesPerSecond(Trace(memory, kIdleFrom, kIdleTo)));
}

// The probe's delay is the same; faster steps carry the actuator further past the right
// mixture before the probe tells, so it swings wider.
TEST(ClosedLoop, FasterActuatorStepsSwingWider) {
  auto swing = [](std::uint8_t stepMs) {
    EcuMemory memory;
    for (std::uint8_t address : {174, 175}) EXPECT_TRUE(memory.Write(address, stepMs));
    ClosedLoop loop;
    int low = 255, high = 0;
    for (std::uint64_t ms = kIdleFrom; ms < kIdleTo; ms += ClosedLoop::kStepMs) {
      loop.AdvanceTo(ms, memory);
      low = std::min<int>(low, loop.Actuator());
      high = std::max<int>(high, loop.Actuator());
    }
    return high - low;
  };
  EXPECT_GT(swing(20), 2 * swing(200));
}

TEST(ClosedLoop, AHigherReferenceKeepsTheMixtureRicher) {
  auto richShare = [](std::uint8_t referenceByte) {
    EcuMemory memory;
    EXPECT_TRUE(memory.Write(kLambdaReferenceAddress, referenceByte));
    const auto volts = Trace(memory, kIdleFrom, kIdleTo);
    return static_cast<double>(std::count_if(volts.begin(), volts.end(), [](double v) { return v > 0.5; })) /
           static_cast<double>(volts.size());
  };
  EXPECT_GT(richShare(36), richShare(10) + 0.1);  // 0.7 V against 0.2 V
}

TEST(ClosedLoop, TheSeedAloneDecidesTheTrace) {
  const EcuMemory memory;
  // Asked at different moments, the same seed gives the same values at the same times.
  ClosedLoop often(5), seldom(5), other(6);
  bool differs = false;
  for (std::uint64_t ms = kStartMs; ms < kStartMs + 20000; ms += 10) {
    often.AdvanceTo(ms, memory);
    if (ms % 370 != 0) continue;
    seldom.AdvanceTo(ms, memory);
    other.AdvanceTo(ms, memory);
    ASSERT_EQ(often.LambdaVolts(), seldom.LambdaVolts()) << ms;
    ASSERT_EQ(often.Actuator(), seldom.Actuator()) << ms;
    differs |= other.LambdaVolts() != often.LambdaVolts();
  }
  EXPECT_TRUE(differs);
}

TEST(ClosedLoop, ActuatorMovesOneStepAtATimeWithinItsLimits) {
  EcuMemory memory;
  ASSERT_TRUE(memory.Write(kMinApertureAddress, 60));
  ASSERT_TRUE(memory.Write(kMaxApertureAddress, 90));
  ClosedLoop loop;
  loop.AdvanceTo(kStartMs, memory);
  int previous = loop.Actuator();
  for (std::uint64_t ms = kStartMs; ms < kStartMs + 18000; ms += ClosedLoop::kStepMs) {
    loop.AdvanceTo(ms, memory);
    EXPECT_LE(std::abs(loop.Actuator() - previous), 1) << ms;
    EXPECT_GE(loop.Actuator(), 60);
    EXPECT_LE(loop.Actuator(), 90);
    previous = loop.Actuator();
  }
}

}  // namespace
}  // namespace vzt
