// SPDX-License-Identifier: MIT
// The Win32 side of system_io.h.
#include "base/system_io.h"

namespace korvane {

// Windows sends no signal for a file size limit: a write beyond it fails with an error.
void IgnoreFileSizeSignal() {}

}  // namespace korvane
