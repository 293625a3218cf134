// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace korvane {

// A name of 8-bit characters (Latin-1, as the window hands them over) for the wide Win32
// calls: every byte is its own code point.
inline std::wstring Widen(const std::string& text) {
  std::wstring wide;
  wide.reserve(text.size());
  for (const char c : text) wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
  return wide;
}

}  // namespace korvane
