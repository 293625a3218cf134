// SPDX-License-Identifier: MIT
#include <time.h>
#include <unistd.h>

#include "cli/terminal.h"

namespace korvane::cli {

// Answers the terminal and local time questions through POSIX calls; localtime_r fills the
// caller's own buffer, not a shared one.
bool IsTerminal(std::FILE* stream) {
  return isatty(fileno(stream)) == 1;
}

std::tm LocalTime(std::time_t seconds) {
  std::tm local{};
  localtime_r(&seconds, &local);
  return local;
}

}  // namespace korvane::cli
