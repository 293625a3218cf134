// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "base/errors.h"

namespace korvane {

// A waveform that cannot be generated or imported as asked; the message says why.
class EWaveformError : public Exception {
 public:
  using Exception::Exception;
};

// A computed value (not NaN) as a sample: rounded half up and limited to 0..4095.
int SampleOf(double value);

// The value computed for item (counted from 1) as its sample. Throws EWaveformError when
// it is not a finite number: a result on its way overflowed, and no sample may stand for it.
int SampleOfResult(double value, size_t item);

// The memo's text of a list of samples: one decimal value a line, each followed by CR LF.
std::string WaveformText(const std::vector<int>& samples);

}  // namespace korvane
