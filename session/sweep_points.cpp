// SPDX-License-Identifier: MIT
#include "session/sweep_points.h"

#include <cmath>

namespace korvane {

// Lists a sweep's values from one end to the other, by point count (evenly, or by equal ratios: 10
// to 1000 in three gives 10, 100, 1000) or by fixed step.
std::vector<double> SweepPointsByCount(long double from, long double to, long count, bool log) {
  std::vector<double> points;
  const long last = count - 1;
  for (long i = 0; i <= last; ++i) {
    const long double t = static_cast<long double>(i) / last;
    const long double f = log ? from * std::pow(to / from, t) : from + (to - from) * t;
    // The last point is the end itself, free of rounding; a count of 1 gives just that.
    points.push_back(static_cast<double>(i == last ? to : f));
  }
  return points;
}

std::vector<double> SweepPointsBySpacing(long double from, long double to, double step) {
  const long double hz = to >= from ? step : -step;
  // The small addition keeps an end point whose quotient rounds to just under a whole number.
  const long double span = std::fabs(to - from) / step + 1e-9;
  if (span >= kMostSweepPoints) return {};
  std::vector<double> points;
  const long count = static_cast<long>(std::floor(span));
  for (long i = 0; i <= count; ++i) points.push_back(static_cast<double>(from + hz * i));
  return points;
}

}  // namespace korvane
