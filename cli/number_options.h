// SPDX-License-Identifier: MIT
#pragma once

#include <CLI/CLI.hpp>

namespace korvane::cli {

// The checks of the number options. Each refuses NaN and infinity, and says what it takes as
// people write numbers: "--step: 0 is not a number above 0".
CLI::Validator Within(double min, double max);
CLI::Validator WholeWithin(double min, double max);
CLI::Validator Above(double bound);
CLI::Validator Finite();

}  // namespace korvane::cli
