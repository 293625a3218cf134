// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace korvane {

// The program's two conversions between real numbers and text. Both use "." as the decimal
// separator and no thousands separator whatever the C locale says, so a locale that the
// toolkit sets for the user (a comma in many regions) changes nothing.

// Three-decimal form: |x| is taken to 18 significant digits, then cut to at most 8
// significant digits and at most 3 decimals, the last kept digit rounded up (with carry)
// when the first dropped digit is 5 or more. 1.0625 gives "1.063", 9.9996 "10.000",
// -0.0004 "0.000".
std::string ThreeDecimalText(double x);

// A number as a person writes it, in messages: up to 15 significant digits, no trailing
// zeros, an exponent only for very large or small values: "5", "0.3", "1000000", "1e+308".
std::string NumberText(double x);

// Reads a decimal number: blanks (code 32) around it, an optional sign, digits with an
// optional "." and optional exponent, accumulated with a 64-bit mantissa. Throws
// EConvertError for anything else, or for a value beyond the range of long double.
long double ReadDecimal(std::string_view text);

}  // namespace korvane
