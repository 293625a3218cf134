// SPDX-License-Identifier: MIT
#include "base/system_error.h"

#include <windows.h>

#include <cctype>

namespace korvane {

// Lets FormatMessageA allocate the text, copies it into a string and trims the copy; a number the
// system has no text for, say 99999, gives "System error 99999".
std::string SystemErrorText(int error) {
  char* text = nullptr;
  const DWORD size = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(error), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
      reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message =
      size > 0 ? std::string(text, size) : "System error " + std::to_string(error);
  // The system allocated this buffer, so LocalFree releases it, once message holds its own copy.
  if (text != nullptr) LocalFree(text);
  // The text ends with a full stop and a line break.
  while (!message.empty() &&
         (std::isspace(static_cast<unsigned char>(message.back())) || message.back() == '.'))
    message.pop_back();
  return message;
}

}  // namespace korvane
