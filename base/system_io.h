// SPDX-License-Identifier: MIT
#pragma once

namespace korvane {

// Set first thing by every program: a write past a file-size limit (ulimit -f) then fails
// with EFBIG ("File too large"), which the save reports, instead of ending the process with
// SIGXFSZ and leaving its temporary file behind.
void IgnoreFileSizeSignal();

}  // namespace korvane
