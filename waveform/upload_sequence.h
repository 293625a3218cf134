// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvane {

// One line of the upload exchange, and the progress position it shows while it goes out
// (-1 for a line that moves no bar: the width, start, verify and stop lines).
struct UploadStep {
  std::string line;
  int position;
};

// The 2n + 4 lines of an upload of the samples with a table of the width: the width, the
// start, a data line per sample, the verify line, a verify-data line per sample, the stop.
// The positions run 0 .. n - 1 over the data lines and n .. 2n - 1 over the verify-data
// lines.
std::vector<UploadStep> UploadSequence(int32_t bits, const std::vector<std::string>& samples);

// The bar's maximum for an upload of count samples: 2n + 2, so the last position set stops
// just short of full.
inline int UploadBarMax(std::size_t count) {
  return 2 * static_cast<int>(count) + 2;
}

}  // namespace korvane
