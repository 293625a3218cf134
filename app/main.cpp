// SPDX-License-Identifier: MIT
// Program entry; the window toolkit stays in ui/.
#include "app/posix_io.h"
#include "ui/program.h"

int main(int argc, char** argv) {
  korvane::IgnoreFileSizeSignal();
  return korvane::RunProgram(argc, argv);
}
