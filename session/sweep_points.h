// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

namespace korvane {

// The most points one pass of a sweep takes.
inline constexpr long kMostSweepPoints = 1000000;

// count points (at least 2) from `from` to `to`, both included: evenly spaced, or with log
// each a fixed ratio above the last.
std::vector<double> SweepPointsByCount(long double from, long double to, long count, bool log);
// Points step (> 0) apart from `from` towards `to`; `to` itself only where a point lands on
// it. Empty when they would be kMostSweepPoints or more.
std::vector<double> SweepPointsBySpacing(long double from, long double to, double step);

}  // namespace korvane
