// SPDX-License-Identifier: MIT
#include "cli/number_options.h"

#include <cmath>
#include <functional>

#include "cli/commands.h"

namespace korvane::cli {

namespace {

// A check that takes what holds(value) for a finite number, else names what it takes.
CLI::Validator NumberCheck(std::function<bool(double)> holds, std::string takes) {
  return CLI::Validator(
      [holds, takes](std::string& text) -> std::string {
        double value = 0;
        if (CLI::detail::lexical_cast(text, value) && std::isfinite(value) && holds(value))
          return {};
        return text + " is not " + takes;
      },
      "");
}

}  // namespace

CLI::Validator Within(double min, double max) {
  return NumberCheck([min, max](double v) { return v >= min && v <= max; },
                     "a number from " + NumberText(min) + " to " + NumberText(max));
}

CLI::Validator WholeWithin(double min, double max) {
  return NumberCheck([min, max](double v) { return v >= min && v <= max && v == std::floor(v); },
                     "a whole number from " + NumberText(min) + " to " + NumberText(max));
}

CLI::Validator Above(double bound) {
  return NumberCheck([bound](double v) { return v > bound; },
                     "a number above " + NumberText(bound));
}

CLI::Validator Finite() {
  return NumberCheck([](double) { return true; }, "a finite number");
}

}  // namespace korvane::cli
