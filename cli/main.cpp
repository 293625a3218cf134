// SPDX-License-Identifier: MIT
// korvane-cli: the generator board from a shell and from scripts.
#include "cli/program.h"

int main(int argc, char** argv) {
  return korvane::cli::RunProgram(argc, argv);
}
