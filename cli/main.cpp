// SPDX-License-Identifier: MIT
// korvane-cli: the generator board from a shell and from scripts.
#include "base/system_io.h"
#include "cli/output.h"
#include "cli/program.h"

int main(int argc, char** argv) {
  korvane::cli::PrepareStandardStreams();
  korvane::IgnoreFileSizeSignal();
  return korvane::cli::RunCommandLine(argc, argv);
}
