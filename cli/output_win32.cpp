// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "cli/output.h"

namespace korvane::cli {

// The runtime's text mode would make each CR LF of a list CR CR LF, and would take the CR
// out of a list read from standard input.
void PrepareStandardStreams() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stdin), _O_BINARY);
}

bool StandardStreamWasClosed(int) {
  return false;
}

}  // namespace korvane::cli
