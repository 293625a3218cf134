// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <clocale>

namespace korvane {

// A locale whose decimal separator is a comma, by the name the C library takes.
#ifdef _WIN32
inline constexpr const char* kCommaLocale = "German_Germany.1252";
#else
inline constexpr const char* kCommaLocale = "de_DE.UTF-8";
#endif

}  // namespace korvane

// Switches the C locale to the comma locale, or skips the test where the machine has not
// generated it.
#define KORVANE_USE_COMMA_LOCALE_OR_SKIP()                        \
  if (std::setlocale(LC_ALL, ::korvane::kCommaLocale) == nullptr) \
  GTEST_SKIP() << ::korvane::kCommaLocale << " is not generated on this machine"
