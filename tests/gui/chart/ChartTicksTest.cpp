// The axis grid: 1-2-5 steps whose labels print the lines' values exactly.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "gui/chart/ChartTicks.h"

namespace vzt {
namespace {

// Gathers the label of every grid line, `intervals + 1` of them, from the lowest line to the
// highest.
std::vector<std::string> Labels(const AxisTicks& t) {
  std::vector<std::string> labels;
  for (int i = 0; i <= t.intervals; ++i) labels.push_back(t.Label(i));
  return labels;
}

TEST(ChartTicksTest, RangesGetTheFinestGridThatFits) {
  const double nan = std::nan("");
  struct Case {
    double from, to;
    // The most intervals the grid may have; a zero is still given one interval, as the case with 0
    // shows.
    int most;
    // One label per grid line, both ends included. For 0 to 4500 in at most 4, a step of 1000
    // would take 5 intervals, so the step is 2000 and the grid runs 0 to 6000 in 3.
    std::vector<std::string> labels;
  } cases[] = {
      {0, 5, 6, {"0", "1", "2", "3", "4", "5"}},
      {0, 5, 4, {"0", "2", "4", "6"}},
      {0, 1, 5, {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}},
      {0, 0.86, 5, {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}},
      {0, 3, 4, {"0", "1", "2", "3"}},
      {0.1, 0.3, 2, {"0.1", "0.2", "0.3"}},
      {0.12, 0.13, 5, {"0.120", "0.122", "0.124", "0.126", "0.128", "0.130"}},
      {30, 70, 4, {"30", "40", "50", "60", "70"}},
      {0, 4500, 4, {"0", "2000", "4000", "6000"}},
      {-23, 41, 6, {"-40", "-20", "0", "20", "40", "60"}},
      {-0.3, 0.1, 4, {"-0.3", "-0.2", "-0.1", "0.0", "0.1"}},
      {5, 0, 6, {"0", "1", "2", "3", "4", "5"}},         // either way round
      {2, 2, 4, {"1.5", "2.0", "2.5"}},                   // no width: around the value
      {0, 1, 0, {"0", "1"}},                              // at least one interval
      {nan, 3, 4, {"0.0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1.0"}},
      {0, INFINITY, 4, {"0.0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1.0"}},
  };
  for (const Case& c : cases) {
    const AxisTicks t = ChooseTicks(c.from, c.to, c.most);
    EXPECT_EQ(Labels(t), c.labels) << c.from << " to " << c.to << " in " << c.most;
  }
}

// Whatever the range: the grid holds it, keeps to the number of intervals, could not be
// finer, and every label read back is its line's value to the last bit.
TEST(ChartTicksTest, EveryLabelIsItsLinesValueForAnyRange) {
  // A fixed seed makes any failing range come back the same on every run.
  std::mt19937 random(905);
  std::uniform_real_distribution<double> exponent(-4, 5), unit(-1, 1);
  std::uniform_int_distribution<int> most(1, 12);
  for (int n = 0; n < 20000; ++n) {
    const double scale = std::pow(10.0, exponent(random));
    // Ranges are 1e-4 to 1e5 wide, anywhere around zero, with b never below a.
    const double a = unit(random) * scale, b = a + std::abs(unit(random)) * scale;
    const int m = most(random);
    const AxisTicks t = ChooseTicks(a, b, m);
    SCOPED_TRACE(std::to_string(a) + " to " + std::to_string(b) + " in " + std::to_string(m));
    ASSERT_TRUE(t.stepMantissa == 1 || t.stepMantissa == 2 || t.stepMantissa == 5);
    ASSERT_LE(t.intervals, m);
    // A billionth of a step of slack lets an end that falls on a line pass despite rounding.
    ASSERT_LE(t.low, a + t.Step() * 1e-9);
    ASSERT_GE(t.high, b - t.Step() * 1e-9);
    // Reading a label back must give exactly the double of its line, so labels carry every digit
    // the value needs.
    for (int i = 0; i <= t.intervals; ++i) ASSERT_EQ(std::stod(t.Label(i)), t.Value(i)) << t.Label(i);
    ASSERT_EQ(t.low, t.Value(0));
    ASSERT_EQ(t.high, t.Value(t.intervals));
    // One step finer would not fit.
    const int finerMantissa = t.stepMantissa == 1 ? 5 : t.stepMantissa == 2 ? 1 : 2;
    // The next finer step in the 1-2-5 series: 1×10^e becomes 5×10^(e-1), 2×10^e becomes 1×10^e,
    // and 5×10^e becomes 2×10^e. For example, a step of 0.2 gives 0.1.
    const double finer = finerMantissa * std::pow(10.0, t.stepMantissa == 1 ? t.stepExponent - 1 : t.stepExponent);
    // The epsilons keep an end lying on a finer line from counting an extra interval.
    const double finerIntervals = std::ceil(b / finer - 1e-9) - std::floor(a / finer + 1e-9);
    ASSERT_GT(std::max(1.0, finerIntervals), m) << "step " << t.Step() << " could be " << finer;
  }
}

TEST(ChartTicksTest, ExtremeValuesGiveAFiniteGrid) {
  // These are a range whose width overflows a double, a width of one unit in the last place of
  // 1e15, values near the bottom of the double range, and a width of 1e-13 at zero.
  for (const auto& [from, to] : {std::pair{-1e300, 1e300}, {1e15, 1e15 + 0.125}, {1e-300, 2e-300}, {0.0, 1e-13}}) {
    const AxisTicks t = ChooseTicks(from, to, 5);
    EXPECT_TRUE(std::isfinite(t.low) && std::isfinite(t.high)) << from << " " << to;
    EXPECT_LT(t.low, t.high);
    EXPECT_GE(t.intervals, 1);
    EXPECT_LE(t.intervals, 5);
  }
}

}  // namespace
}  // namespace vzt
