// SPDX-License-Identifier: MIT
// Formulas in a build without muParser: every formula is refused, saying why.
#include "waveform/formula.h"

#include "waveform/waveform_values.h"

namespace korvane {

struct Formula::Parser {};

Formula::Formula(const std::string& text) : text_(text) {
  throw EWaveformError("Formula error: this build of Korvane has no formula parser (muParser)");
}

Formula::~Formula() = default;
Formula::Formula(Formula&&) noexcept = default;

double Formula::Sample(double, int, int) {
  return 0;
}

}  // namespace korvane
