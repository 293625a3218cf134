// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

namespace korvane {

// The lowest frequency a sweep sets or takes as a bound.
inline constexpr double kMinFrq = 1.0;
// The highest: the window's MaxFrq after start-up.
inline constexpr double kMaxFrq = 50000.0;

// A value limited to kMinFrq..maxFrq; NaN becomes kMinFrq.
double LimitedFrequency(double value, double maxFrq = kMaxFrq);

// A text read as a decimal number and stored as a double; nothing when the text cannot be
// read or the value does not fit a double.
std::optional<double> ReadFrequency(const std::string& text);

}  // namespace korvane
