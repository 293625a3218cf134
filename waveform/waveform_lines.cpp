// SPDX-License-Identifier: MIT
#include "waveform/waveform_lines.h"

#include "app/controls.h"
#include "waveform/waveform_file.h"

namespace korvane {

std::vector<std::string> WaveformLines(const std::string& bytes) {
  // The list's own rules, so a file means the same in the window and from a shell.
  TMemo list("", "");
  list.SetText(bytes);
  std::vector<std::string> lines;
  const int n = list.LineCount();
  lines.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) lines.push_back(list.Line(i));
  return lines;
}

std::vector<std::string> ReadWaveformLines(const std::string& path) {
  return WaveformLines(ReadWaveformFile(path));
}

}  // namespace korvane
