// SPDX-License-Identifier: MIT
// The Win32 side of system_io.h. Its calls are not interrupted by signals, so nothing is
// retried; of the rest, the program's start needs only this.
#include "base/system_io.h"

namespace korvane {

// Windows sends no signal for a file size limit: a write beyond it fails with an error.
void IgnoreFileSizeSignal() {}

}  // namespace korvane
