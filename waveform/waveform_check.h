// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

// The verdict of a list that passes the check.
inline constexpr const char* kCheckPassed = "OK";

// The largest sample value; the smallest is 0.
inline constexpr int kMaxSampleValue = 4095;

// What the check of a sample list found.
struct WaveformCheck {
  // "OK", or the first fault ("Error : Waveform empty", "Error : too many items", or a
  // line's fault followed by its 0-based index).
  std::string verdict;
  // The line whose fault the verdict names; nothing when no line is at fault.
  std::optional<int> faultLine;
};

// The check of a sample list of lineCount lines against a table of tableSize entries.
// line(i) is asked only once the count has passed, for each line up to the first faulty one.
WaveformCheck CheckWaveformList(int lineCount, int tableSize,
                                const std::function<std::string(int)>& line);
// The verdict on a list held in a vector.
std::string WaveformVerdict(const std::vector<std::string>& lines, int tableSize);

// The fault of one sample line, or nullptr when it holds a value from 0 to 4095 in one to
// four decimal digits. The tests run in this order; the first that fails decides.
const char* SampleFault(const std::string& line);

}  // namespace korvane
