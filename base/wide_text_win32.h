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

// The other way: a wide text as 8-bit characters, "?" for every character beyond Latin-1.
inline std::string Narrow(const std::wstring& wide) {
  std::string text;
  text.reserve(wide.size());
  for (const wchar_t c : wide) text += c <= 0xFF ? static_cast<char>(c) : '?';
  return text;
}

}  // namespace korvane
