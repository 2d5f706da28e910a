#include "gui/chart/ChartTicks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace vzt {

namespace {

constexpr std::array<int, 3> kMantissas = {1, 2, 5};
// Quotients a hair beyond a whole number are that number: 0.3 / 0.1 is 2.9999999999999996.
constexpr double kSlack = 1e-9;
// Beyond these the labels would not be read anyway; the grid stays finite.
constexpr int kLowestExponent = -12;
constexpr int kHighestExponent = 15;
constexpr double kLargest = 1e15;
// A double holds about 15 significant digits: finer steps than that would not be steps.
constexpr int kSignificantDigits = 15;

double PowerOfTen(int exponent) {
  double p = 1;
  for (int i = 0; i < std::abs(exponent); ++i) p *= 10;
  return exponent < 0 ? 1 / p : p;
}

// n * mantissa * 10^exponent, divided rather than multiplied for negative exponents so that
// the result is the double nearest to the decimal (0.3, not 0.30000000000000004).
double Scaled(long long n, int mantissa, int exponent) {
  const double whole = static_cast<double>(n * mantissa);
  return exponent < 0 ? whole / PowerOfTen(-exponent) : whole * PowerOfTen(exponent);
}

AxisTicks Grid(double from, double to, int mantissa, int exponent) {
  const double step = Scaled(1, mantissa, exponent);
  AxisTicks t;
  t.stepMantissa = mantissa;
  t.stepExponent = exponent;
  t.firstMultiple = static_cast<long long>(std::floor(from / step + kSlack));
  const auto lastMultiple = static_cast<long long>(std::ceil(to / step - kSlack));
  t.intervals = static_cast<int>(std::max(1LL, lastMultiple - t.firstMultiple));
  t.decimals = std::max(0, -exponent);
  t.low = t.Value(0);
  t.high = t.Value(t.intervals);
  return t;
}

}  // namespace

double AxisTicks::Step() const { return Scaled(1, stepMantissa, stepExponent); }

double AxisTicks::Value(int i) const { return Scaled(firstMultiple + i, stepMantissa, stepExponent); }

std::string AxisTicks::Label(int i) const {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, Value(i));
  // "-0" and "-0.0" say nothing a plain zero does not.
  std::string label = text;
  if (label.find_first_not_of("-0.") == std::string::npos) label.erase(0, label[0] == '-' ? 1 : 0);
  return label;
}

AxisTicks ChooseTicks(double from, double to, int mostIntervals) {
  if (!std::isfinite(from) || !std::isfinite(to)) return Grid(0, 1, 1, -1);
  if (from > to) std::swap(from, to);
  from = std::clamp(from, -kLargest, kLargest);
  to = std::clamp(to, -kLargest, kLargest);
  if (to - from < PowerOfTen(kLowestExponent)) {
    const double half = std::max(std::abs(from) * 0.05, 0.5);
    from -= half;
    to += half;
  }
  mostIntervals = std::max(1, mostIntervals);
  const double largest = std::max({std::abs(from), std::abs(to), 1.0});
  const int finest = std::max(kLowestExponent, static_cast<int>(std::floor(std::log10(largest))) - kSignificantDigits);
  const int start = std::clamp(static_cast<int>(std::floor(std::log10((to - from) / mostIntervals))) - 1, finest,
                               kHighestExponent);
  for (int exponent = start; exponent <= kHighestExponent; ++exponent)
    for (int mantissa : kMantissas) {
      const AxisTicks t = Grid(from, to, mantissa, exponent);
      if (t.intervals <= mostIntervals) return t;
    }
  return Grid(from, to, 5, kHighestExponent);
}

}  // namespace vzt
