/*
 * Checks engine::Sample, which builds a live packet from a time in ms, an EcuMemory and a
 * ClosedLoop carrying state from one sample to the next. The tests cover the standing engine
 * before kStartMs, the speed byte's dependence on the ignition type, the rpm range, the bounds and
 * bands of the live values, actuator bounds given in either order, a falling throttle sensor, and
 * the coolant warm-up.
 */
#include <gtest/gtest.h>

#include "ecusim/EcuParameterTable.h"
#include "ecusim/EngineModel.h"

namespace vzt {
namespace {

using namespace engine;

// 40 s of running, within which every band is expected to appear.
constexpr std::uint64_t kLoopEnd = kStartMs + 40000;

TEST(EngineModel, StandingEngineGivesTheStandingPeriod) {
  const EcuMemory memory;
  ClosedLoop loop;
  // Before kStartMs the speed byte is kStandingPeriod, and from kStartMs on it is not.
  EXPECT_EQ(Sample(0, memory, loop)[kSpeed], kStandingPeriod);
  EXPECT_EQ(Sample(kStartMs - 1, memory, loop)[kSpeed], kStandingPeriod);
  EXPECT_NE(Sample(kStartMs, memory, loop)[kSpeed], kStandingPeriod);
}

TEST(EngineModel, SpeedByteFollowsTheIgnitionTypeInMemory) {
  struct Case {
    std::uint8_t ignition;
    unsigned constant;
  };
  const Case cases[] = {{0, 117000}, {1, 93600}, {2, 78000}, {3, 58500},
                        {4, 117000}, {5, 117000}, {6, 78000}, {7, 117000}};
  EcuMemory memory;
  ClosedLoop loop;
  // Keeps every bit but the low three, so only the ignition type changes from case to case.
  const std::uint8_t other_bits = memory.Bytes()[kIgnitionAddress] & ~0x07;
  for (const Case& c : cases) {
    ASSERT_TRUE(memory.Write(kIgnitionAddress, other_bits | c.ignition));
    const unsigned rpm = Rpm(kStartMs);
    // The constant divided by rpm, rounded to nearest by adding rpm / 2: at 800 rpm, 78000 gives
    // (78000 + 400) / 800 = 98, where plain division would give 97.
    const auto expected = static_cast<std::uint8_t>((c.constant + rpm / 2) / rpm);
    EXPECT_EQ(Sample(kStartMs, memory, loop)[kSpeed], expected) << "ignition " << int(c.ignition);
  }
}

TEST(EngineModel, EngineIdlesAndRevs) {
  // lowest starts above any rpm expected, so the first sample replaces it.
  unsigned lowest = 100000, highest = 0;
  for (std::uint64_t ms = kStartMs; ms < kLoopEnd; ms += 100) {
    lowest = std::min(lowest, Rpm(ms));
    highest = std::max(highest, Rpm(ms));
  }
  EXPECT_LT(lowest, 1000u);
  EXPECT_GT(highest, 3000u);
}

TEST(EngineModel, LiveValuesStayInTheirRanges) {
  EcuMemory memory;
  // With the aperture bounds set to 60 and 90, the actuator must stay within them at every sample.
  ASSERT_TRUE(memory.Write(kMinApertureAddress, 60));
  ASSERT_TRUE(memory.Write(kMaxApertureAddress, 90));
  ClosedLoop loop;
  // Every throttle band 0 to 3 and every lambda band 0 to 2 must be seen at least once during the
  // run.
  bool bands_seen[4] = {};
  bool lambda_bands_seen[3] = {};
  // Starts at 0, so standing samples are checked too; the 37 ms step keeps samples from lining up
  // with round times.
  for (std::uint64_t ms = 0; ms < kLoopEnd; ms += 37) {
    const LivePacket p = Sample(ms, memory, loop);
    EXPECT_GE(p[kActuator], 60);
    EXPECT_LE(p[kActuator], 90);
    EXPECT_EQ(p[kDefaultPosition], 100);
    ASSERT_LE(p[kLambdaBand], 2);
    ASSERT_LE(p[kThrottleBand], 3);
    lambda_bands_seen[p[kLambdaBand]] = true;
    bands_seen[p[kThrottleBand]] = true;
    EXPECT_GE(p[kThrottle], p[kMinThrottle]);
  }
  for (bool seen : lambda_bands_seen) EXPECT_TRUE(seen);
  for (bool seen : bands_seen) EXPECT_TRUE(seen);
}

// With the minimum set to 200 and the maximum to 50, the actuator still stays between 50 and 200.
TEST(EngineModel, ActuatorBoundsMayBeGivenTheWrongWayRound) {
  EcuMemory memory;
  ASSERT_TRUE(memory.Write(kMinApertureAddress, 200));
  ASSERT_TRUE(memory.Write(kMaxApertureAddress, 50));
  ClosedLoop loop;
  for (std::uint64_t ms = kStartMs; ms < kStartMs + 8000; ms += 53) {
    const std::uint8_t position = Sample(ms, memory, loop)[kActuator];
    EXPECT_GE(position, 50);
    EXPECT_LE(position, 200);
  }
}

TEST(EngineModel, FallingThrottleSensorMirrorsTheVoltage) {
  EcuMemory rising, falling;
  ASSERT_TRUE(falling.Write(kSensorAddress, (1 << 5) | 0x01));  // sensor type 1
  // Separate loops, so the state of one memory's samples does not leak into the other's.
  ClosedLoop up_loop, down_loop;
  for (std::uint64_t ms : {kStartMs, kStartMs + 12500}) {
    const LivePacket up = Sample(ms, rising, up_loop);
    const LivePacket down = Sample(ms, falling, down_loop);
    // At both times the falling sensor reads 255 minus the rising one, for both the throttle and
    // its minimum, while the band stays the same.
    EXPECT_EQ(down[kThrottle], 255 - up[kThrottle]);
    EXPECT_EQ(down[kMinThrottle], 255 - up[kMinThrottle]);
    EXPECT_EQ(down[kThrottleBand], up[kThrottleBand]);
  }
}

TEST(EngineModel, CoolantWarmsUpThroughTheSensorTable) {
  EXPECT_EQ(TemperatureByte(25), 128);  // ratio 1.0
  // A colder coolant gives a larger byte.
  EXPECT_GT(TemperatureByte(-55), TemperatureByte(180));
  const EcuMemory memory;
  ClosedLoop loop;
  // The standing sample at 0 is the starting point that the warming readings are compared against.
  std::uint8_t previous = Sample(0, memory, loop)[kTemperature];
  for (std::uint64_t ms = kStartMs; ms < kStartMs + 120000; ms += 5000) {
    const std::uint8_t now = Sample(ms, memory, loop)[kTemperature];
    EXPECT_LE(now, previous) << "a warmer sensor gives a smaller byte";
    previous = now;
  }
  // After 600 s of running, the coolant has settled within 0.5 of 90 °C.
  EXPECT_NEAR(CoolantCelsius(kStartMs + 600000), 90, 0.5);
}

}  // namespace
}  // namespace vzt
