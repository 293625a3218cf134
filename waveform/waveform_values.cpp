// SPDX-License-Identifier: MIT
#include "waveform/waveform_values.h"

#include <algorithm>
#include <cmath>

#include "waveform/waveform_check.h"

namespace korvane {

// Rounds and limits computed values to samples, refusing non-finite results, and writes sample
// lists as text.
int SampleOf(double value) {
  // The clamp comes before the cast, since converting an out-of-range double to int is undefined;
  // 2047.5 gives 2048.
  return static_cast<int>(std::clamp(std::floor(value + 0.5), 0.0, double{kMaxSampleValue}));
}

int SampleOfResult(double value, size_t item) {
  if (!std::isfinite(value))
    throw EWaveformError("Item " + std::to_string(item) +
                         " has no value: a result on its way is too large for a number; "
                         "use smaller numbers");
  return SampleOf(value);
}

std::string WaveformText(const std::vector<int>& samples) {
  std::string text;
  // Four digits at most, plus CR LF.
  text.reserve(samples.size() * 6);
  for (const int sample : samples) text += std::to_string(sample) + "\r\n";
  return text;
}

}  // namespace korvane
