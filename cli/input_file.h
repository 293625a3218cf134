// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "session/event_loop.h"

namespace korvane::cli {

// The bytes of a file the command reads, as the window loads one: path "-" is standard
// input, read to its end. Throws what ReadWaveformFile throws, the same for standard input
// ("Text exceeds memo capacity" beyond what the memo holds), and Failure (kCheckFailed)
// when standard input is closed; a stop signal that comes while it waits for standard input
// ends the read with StopFailure.
std::string ReadInputFile(const std::string& path, const EventLoop& loop);

// The name of the input in a message: the path, or "standard input" for "-".
std::string InputName(const std::string& path);

}  // namespace korvane::cli
