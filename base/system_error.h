// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace korvane {

// The system's own text for one of its error numbers (errno on POSIX systems, a Win32 error
// code on Windows), without a final full stop.
std::string SystemErrorText(int error);

}  // namespace korvane
