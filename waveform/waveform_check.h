// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace korvane {

// The verdict of a list that passes the check.
inline constexpr const char* kCheckPassed = "OK";

// The check of a sample list of lineCount lines against a table of tableSize entries: "OK",
// or the first fault ("Error : Waveform empty", "Error : too many items", or a line's fault
// followed by its 0-based index). line(i) is asked only once the count has passed, for each
// line up to the first faulty one.
std::string WaveformVerdict(int lineCount, int tableSize,
                            const std::function<std::string(int)>& line);
// The same for a list held in a vector.
std::string WaveformVerdict(const std::vector<std::string>& lines, int tableSize);

}  // namespace korvane
