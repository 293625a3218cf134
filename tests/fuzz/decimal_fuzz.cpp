// SPDX-License-Identifier: MIT
// Any text goes to the decimal reader. It either fails with EConvertError or gives a value;
// a value from 1.0 to 50000.0, written in the three-decimal form, must read back within
// 0.0005 of what was written.
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

#include "base/decimal_number.h"
#include "base/errors.h"

namespace {

void Fail(const char* what, const std::string& input, const std::string& text) {
  std::fprintf(stderr, "%s: input '%s', written '%s'\n", what, input.c_str(), text.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A comma locale, as the toolkit sets for many users: the conversions must not follow it.
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  double value;
  try {
    value = static_cast<double>(korvane::ReadDecimal(input));
  } catch (const korvane::EConvertError&) {
    return 0;
  }
  if (!(value >= 1.0 && value <= 50000.0)) return 0;  // outside the range of exact forms

  const std::string text = korvane::ThreeDecimalText(value);
  static const std::regex form("[1-9][0-9]{0,4}\\.[0-9]{3}");
  if (!std::regex_match(text, form)) Fail("not in the three-decimal form", input, text);
  long double back = 0;
  try {
    back = korvane::ReadDecimal(text);
  } catch (const korvane::EConvertError&) {
    Fail("written form does not read", input, text);
  }
  // Half a unit of the third decimal, and the rounding to 18 digits that comes first.
  const long double limit = 0.0005L + value * 1e-17L;
  if (std::fabs(back - static_cast<long double>(value)) > limit)
    Fail("written form reads back too far off", input, text);
  return 0;
}
