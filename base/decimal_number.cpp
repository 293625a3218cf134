// SPDX-License-Identifier: MIT
#include "base/decimal_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/errors.h"

namespace korvane {

namespace {

// Significant decimal digits of a positive finite value and the power of ten of the first.
struct Digits {
  std::string digits;
  int exponent = 0;
};

Digits EighteenDigits(long double value) {
  // glibc rounds the exact binary value correctly (ties to even). The decimal separator of
  // the C locale may stand between the first digit and the rest, so only digits are taken.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17Le", value);
  Digits out;
  const char* p = buffer;
  for (; *p != 'e' && *p != '\0'; ++p)
    if (*p >= '0' && *p <= '9') out.digits += *p;
  if (*p == 'e') out.exponent = std::atoi(p + 1);
  return out;
}

// Exact powers of ten up to 10^27 in long double; beyond that correctly rounded, as the C
// library reads "1e<n>" (powl is not that close on every platform). The text has no decimal
// separator, so the locale does not matter.
long double PowerOfTen(int n) {
  if (n > 27) return std::strtold(("1e" + std::to_string(n)).c_str(), nullptr);
  long double result = 1.0L;
  for (int i = 0; i < n; ++i) result *= 10.0L;
  return result;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::string NumberText(double x) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, x, std::chars_format::general, 15).ptr;
  return std::string(text, end);
}

std::string ThreeDecimalText(double x) {
  if (x == 0.0) return "0.000";
  if (std::isnan(x)) return "NAN";
  if (std::isinf(x)) return x < 0 ? "-INF" : "INF";

  Digits d = EighteenDigits(std::fabs(static_cast<long double>(x)));
  const int keep = std::min(8, d.exponent + 1 + 3);
  std::string kept;
  if (keep >= 0) {
    kept = d.digits.substr(0, keep);
    if (keep < static_cast<int>(d.digits.size()) && d.digits[keep] >= '5') {
      int i = keep - 1;
      for (; i >= 0 && kept[i] == '9'; --i) kept[i] = '0';
      if (i >= 0) {
        ++kept[i];
      } else {
        kept.insert(kept.begin(), '1');
        ++d.exponent;
      }
    }
  }
  if (kept.find_first_not_of('0') == std::string::npos) return "0.000";

  // kept[k] stands for the digit at 10^(exponent - k).
  auto digitAt = [&](int power) {
    const int k = d.exponent - power;
    return k >= 0 && k < static_cast<int>(kept.size()) ? kept[k] : '0';
  };
  std::string text = x < 0 ? "-" : "";
  if (d.exponent < 0) {
    text += '0';
  } else {
    for (int power = d.exponent; power >= 0; --power) text += digitAt(power);
  }
  text += '.';
  for (int power = -1; power >= -3; --power) text += digitAt(power);
  return text;
}

long double ReadDecimal(std::string_view text) {
  const auto fail = [&]() -> long double {
    throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
  };
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  long double value = 0.0L;
  int exponent = 0;
  bool taken = false;
  for (; i < n && IsDigit(text[i]); ++i, taken = true) value = value * 10.0L + (text[i] - '0');
  if (i < n && text[i] == '.') {
    taken = true;
    for (++i; i < n && IsDigit(text[i]); ++i, --exponent) value = value * 10.0L + (text[i] - '0');
  }
  if (!taken) return fail();

  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
    int e = 0;
    for (; i < n && IsDigit(text[i]) && e < 500; ++i) e = e * 10 + (text[i] - '0');
    exponent += negativeExponent ? -e : e;
  }
  while (i < n && text[i] == ' ') ++i;
  if (i != n) return fail();

  if (std::isinf(value)) return fail();
  if (value != 0.0L)
    value = exponent < 0 ? value / PowerOfTen(-exponent) : value * PowerOfTen(exponent);
  if (std::isinf(value)) return fail();
  return negative ? -value : value;
}

}  // namespace korvane
