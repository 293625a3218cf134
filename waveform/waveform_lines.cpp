// SPDX-License-Identifier: MIT
#include "waveform/waveform_lines.h"

#include "app/controls.h"
#include "waveform/waveform_file.h"

namespace korvane {

std::vector<std::string> WaveformLines(const std::string& bytes) {
  // The list's own rules, so a file means the same in the window and from a shell.
  TMemo list("", "");
  list.SetText(bytes);
  return list.Lines();
}

std::vector<std::string> ReadWaveformLines(const std::string& path) {
  return WaveformLines(ReadWaveformFile(path));
}

}  // namespace korvane
