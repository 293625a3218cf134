// SPDX-License-Identifier: MIT
#pragma once

namespace korvane {

// A locale whose decimal separator is a comma, by the name the C library takes.
#ifdef _WIN32
inline constexpr const char* kCommaLocale = "German_Germany.1252";
#else
inline constexpr const char* kCommaLocale = "de_DE.UTF-8";
#endif

}  // namespace korvane
