// SPDX-License-Identifier: MIT
#pragma once

#include <time.h>

#include <algorithm>
#include <vector>

namespace korvane::bench {

// Seconds on the system's monotonic clock, which every process shares.
inline double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

// Seconds that one run of work takes, the median of runs.
template <typename Work>
double MedianSeconds(int runs, Work work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const double start = Now();
    work();
    times.push_back(Now() - start);
  }
  return Median(times);
}

// Passes of event processing in one pacing pause.
inline constexpr int kPausePasses = 10001;

}  // namespace korvane::bench
