// SPDX-License-Identifier: MIT
#pragma once

#include <CLI/CLI.hpp>

namespace korvane::cli {

// The checks of the number options. Each refuses NaN and infinity, and says what it takes as
// people write numbers: "--step: 0 is not a number above 0".
CLI::Validator Within(double min, double max);
// Takes a whole number however it is written ("2e3", "15.0") and hands it on in digits, so
// that an integer option converts it: a transform, not a check, which could not rewrite it.
CLI::Validator WholeWithin(long double min, long double max);
CLI::Validator Above(double bound);
CLI::Validator Finite();

}  // namespace korvane::cli
