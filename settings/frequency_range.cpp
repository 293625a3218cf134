// SPDX-License-Identifier: MIT
#include "settings/frequency_range.h"

#include <cmath>

#include "base/decimal_number.h"
#include "base/errors.h"

namespace korvane {

namespace {

// Halfway between the largest double and 2^1024: a value this large or larger rounds to
// infinity when it is stored as a double.
const long double kDoubleOverflow = std::ldexp(1.0L, 1024) - std::ldexp(1.0L, 970);

}  // namespace

double LimitedFrequency(double value, double maxFrq) {
  // "Not >= kMinFrq", so that NaN becomes kMinFrq too.
  if (!(value >= kMinFrq)) value = kMinFrq;
  if (value > maxFrq) value = maxFrq;
  return value;
}

std::optional<double> ReadFrequency(const std::string& text) {
  long double value;
  try {
    value = ReadDecimal(text);
  } catch (const EConvertError&) {
    return std::nullopt;
  }
  if (std::fabs(value) >= kDoubleOverflow) return std::nullopt;
  return static_cast<double>(value);
}

}  // namespace korvane
