// SPDX-License-Identifier: MIT
// Program entry; the window toolkit stays in its binding (ui/, win32/).
#include "app/posix_io.h"
#include "app/program.h"

int main(int argc, char** argv) {
  korvane::IgnoreFileSizeSignal();
  return korvane::RunProgram(argc, argv);
}
