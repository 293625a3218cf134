// SPDX-License-Identifier: MIT
#include "cli/number_options.h"

#include <cmath>
#include <functional>

#include "cli/commands.h"

namespace korvane::cli {

namespace {

// A check that takes what holds(value) for a finite number, else names what it takes. A
// taken text may be rewritten by holds, which sees it with its value.
CLI::Validator NumberCheck(std::function<bool(long double, std::string&)> holds,
                           std::string takes) {
  return CLI::Validator(
      [holds, takes](std::string& text) -> std::string {
        long double value = 0;
        if (CLI::detail::lexical_cast(text, value) && std::isfinite(value) && holds(value, text))
          return {};
        return text + " is not " + takes;
      },
      "");
}

// A whole number in digits: "2000" for 2e3.
std::string WholeText(long double v) {
  return v < 0 ? std::to_string(static_cast<long long>(v))
               : std::to_string(static_cast<unsigned long long>(v));
}

}  // namespace

CLI::Validator Within(double min, double max) {
  return NumberCheck([min, max](long double v, std::string&) { return v >= min && v <= max; },
                     "a number from " + NumberText(min) + " to " + NumberText(max));
}

CLI::Validator WholeWithin(long double min, long double max) {
  return NumberCheck(
      [min, max](long double v, std::string& text) {
        if (v < min || v > max || v != std::floor(v)) return false;
        text = WholeText(v);
        return true;
      },
      "a whole number from " + WholeText(min) + " to " + WholeText(max));
}

CLI::Validator Above(double bound) {
  return NumberCheck([bound](long double v, std::string&) { return v > bound; },
                     "a number above " + NumberText(bound));
}

CLI::Validator Finite() {
  return NumberCheck([](long double, std::string&) { return true; }, "a finite number");
}

}  // namespace korvane::cli
