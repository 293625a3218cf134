// SPDX-License-Identifier: MIT
// The Qt window's program entry.
#include "app/program.h"
#include "base/system_io.h"

int main(int argc, char** argv) {
  korvane::IgnoreFileSizeSignal();
  return korvane::RunProgram(argc, argv);
}
