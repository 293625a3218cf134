// SPDX-License-Identifier: MIT
// The Win32 window's program entry (korvane.exe).
#include "app/program.h"
#include "base/system_io.h"

int main(int argc, char** argv) {
  korvane::IgnoreFileSizeSignal();
  return korvane::RunProgram(argc, argv);
}
