// SPDX-License-Identifier: MIT
#include <io.h>
#include <time.h>

#include "cli/terminal.h"

namespace korvane::cli {

// Answers the same questions through the Windows runtime, where localtime_s takes the result
// first, unlike localtime_r.
bool IsTerminal(std::FILE* stream) {
  return _isatty(_fileno(stream)) != 0;
}

std::tm LocalTime(std::time_t seconds) {
  std::tm local{};
  localtime_s(&local, &seconds);
  return local;
}

}  // namespace korvane::cli
