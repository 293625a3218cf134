// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace korvane::cli {

// The bytes of a file the command reads, as the window loads one: path "-" is standard
// input, read to its end. Throws what ReadWaveformFile throws, the same for standard input
// ("Text exceeds memo capacity" beyond what the memo holds), and Failure (kCheckFailed)
// when standard input is closed.
std::string ReadInputFile(const std::string& path);

}  // namespace korvane::cli
