// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace korvane {

// The sample list that loading a waveform file's bytes gives, exactly as the window's list
// would hold it: the text ends at a zero byte, CR LF and every other lone CR or LF break a
// line, and a final line break adds no empty line.
std::vector<std::string> WaveformLines(const std::string& bytes);

// The lines of a waveform file read from path; throws what ReadWaveformFile throws.
std::vector<std::string> ReadWaveformLines(const std::string& path);

}  // namespace korvane
