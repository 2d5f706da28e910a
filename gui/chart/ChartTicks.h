#pragma once

#include <string>

namespace vzt {

// The grid of one axis: lines at whole multiples of a step of 1, 2 or 5 times a power of
// ten, from `low` to `high`, both lines themselves. Each value prints exactly with
// `decimals` digits after the point, so a label says what its line is.
struct AxisTicks {
  double low = 0;
  double high = 1;
  long long firstMultiple = 0;  // low / step
  int intervals = 1;            // lines - 1
  int stepMantissa = 1;         // 1, 2 or 5
  int stepExponent = 0;         // step = stepMantissa * 10^stepExponent
  int decimals = 0;

  double Step() const;
  // The value of line i, 0 at the bottom; the double nearest to its decimal value.
  double Value(int i) const;
  std::string Label(int i) const;
};

// The finest grid of at most `mostIntervals` intervals that holds [from, to]. A value that
// is not finite gives the grid of [0, 1]; a range without width, a grid around its value.
// Values beyond 10^15 are taken as 10^15.
AxisTicks ChooseTicks(double from, double to, int mostIntervals);

}  // namespace vzt
