// SPDX-License-Identifier: MIT
#include "waveform/waveform_values.h"

#include <algorithm>
#include <cmath>

#include "waveform/waveform_check.h"

namespace korvane {

int SampleOf(double value) {
  return static_cast<int>(std::clamp(std::floor(value + 0.5), 0.0, double{kMaxSampleValue}));
}

std::string WaveformText(const std::vector<int>& samples) {
  std::string text;
  text.reserve(samples.size() * 6);
  for (const int sample : samples) text += std::to_string(sample) + "\r\n";
  return text;
}

}  // namespace korvane
