// SPDX-License-Identifier: MIT
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace korvane {

// A test case's name made from a text it is about: letters and digits as they are, every
// other character as a word, joined by "_" ("-2.5" gives "minus_2_dot_5"), so that the name
// is readable ASCII that test runners can list, select and skip, the same in every run.
inline std::string ReadableName(std::string_view text) {
  std::string name;
  bool inWord = false;
  for (const char c : text) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!name.empty() && !(alnum && inWord)) name += '_';
    inWord = alnum;
    if (alnum) {
      name += c;
      continue;
    }
    switch (c) {
      case ' ':
        name += "blank";
        break;
      case '.':
        name += "dot";
        break;
      case ',':
        name += "comma";
        break;
      case '+':
        name += "plus";
        break;
      case '-':
        name += "minus";
        break;
      case '\t':
        name += "tab";
        break;
      case '\r':
        name += "cr";
        break;
      case '\n':
        name += "lf";
        break;
      default: {
        char hex[4];
        std::snprintf(hex, sizeof hex, "x%02X", static_cast<unsigned char>(c));
        name += hex;
      }
    }
  }
  return name.empty() ? "empty" : name;
}

// The same for a number, written as %g writes it with ten digits.
inline std::string ReadableName(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return ReadableName(std::string_view(text));
}

}  // namespace korvane
