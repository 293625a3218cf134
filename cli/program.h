// SPDX-License-Identifier: MIT
#pragma once

namespace korvane::cli {

// Parses the arguments, runs the chosen command and returns the exit status. Every failure
// is one line on standard error.
int RunCommandLine(int argc, char** argv);

}  // namespace korvane::cli
