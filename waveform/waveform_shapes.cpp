// SPDX-License-Identifier: MIT
#include "waveform/waveform_shapes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <random>

#include "waveform/formula.h"
#include "waveform/waveform_check.h"
#include "waveform/waveform_values.h"
#include "waveform/waveform_width.h"

namespace korvane {

namespace {

// Turns shape parameters into a list of whole-number samples and converts between shape names and
// enum values. Generation checks the parameters, then either draws seeded random samples or walks
// the items once, computing for each a phase, a value and a rounded, limited sample. An
// EWaveformError from any step ends the call without a list.
double Frac(double t) {
  // floor, unlike truncation, keeps a negative phase inside the cycle: -0.25 gives 0.75.
  return t - std::floor(t);
}

// Whole numbers from lo to hi, each as likely as the next; the generator's output is the
// same on every platform for a seed.
std::vector<int> Noise(const ShapeParameters& p) {
  // lo and hi may come in either order; sorting them keeps span at 1 or more.
  const int lo = SampleOf(std::min(p.lo, p.hi));
  const int hi = SampleOf(std::max(p.lo, p.hi));
  const std::uint64_t span = static_cast<std::uint64_t>(hi - lo) + 1;
  // limit is a multiple of span, and draws from it up are thrown away; otherwise the low
  // remainders would turn up slightly more often.
  const std::uint64_t limit = std::mt19937_64::max() - std::mt19937_64::max() % span;
  std::mt19937_64 random(p.seed);
  std::vector<int> samples(p.items);
  for (int& sample : samples) {
    std::uint64_t r;
    do r = random();
    while (r >= limit);
    sample = lo + static_cast<int>(r % span);
  }
  return samples;
}

void Require(bool condition, const char* message) {
  if (!condition) throw EWaveformError(message);
}

}  // namespace

std::optional<WaveShape> WaveShapeNamed(const std::string& name) {
  const auto found = std::find(kWaveShapeNames.begin(), kWaveShapeNames.end(), name);
  if (found == kWaveShapeNames.end()) return std::nullopt;
  // The cast holds only while kWaveShapeNames keeps the order of WaveShape.
  return static_cast<WaveShape>(found - kWaveShapeNames.begin());
}

const char* WaveShapeName(WaveShape shape) {
  return kWaveShapeNames.at(static_cast<size_t>(shape));
}

std::vector<int> GenerateWaveform(const ShapeParameters& p) {
  Require(p.items >= 1 && p.items <= TableSize(kMaxWaveBits),
          "The item count must be from 1 to 4096");
  Require(std::isfinite(p.cycles) && std::isfinite(p.phase) && std::isfinite(p.lo) &&
              std::isfinite(p.hi) && (!p.level || std::isfinite(*p.level)),
          "Cycles, phase, lo, hi and level must be numbers");
  // A NaN duty fails both comparisons, so it is refused here too.
  Require(p.duty >= 0 && p.duty <= 1, "The duty must be from 0 to 1");
  if (p.shape == WaveShape::Noise) return Noise(p);

  std::optional<Formula> formula;
  if (p.shape == WaveShape::Formula) formula.emplace(p.formula);
  const double lo = p.lo, hi = p.hi, range = hi - lo;
  std::vector<int> samples(p.items);
  for (int i = 0; i < p.items; ++i) {
    // With cycles 2, items 8 and phase 90, item 5 gives 1.25 + 0.25 = 1.5, so x is 0.5.
    const double x = Frac(p.cycles * i / p.items + p.phase / 360);
    double value = 0;
    switch (p.shape) {
      case WaveShape::Sine:
        value = lo + range * (1 + std::sin(2 * std::numbers::pi * x)) / 2;
        break;
      case WaveShape::Triangle:
        // x = 0 gives lo, 0.25 the middle and 0.5 hi.
        value = lo + range * (1 - std::abs(2 * x - 1));
        break;
      case WaveShape::Square:
        value = x < p.duty ? hi : lo;
        break;
      case WaveShape::Rising:
        value = lo + range * x;
        break;
      case WaveShape::Falling:
        value = hi - range * x;
        break;
      case WaveShape::Dc:
        value = p.level.value_or((lo + hi) / 2);
        break;
      case WaveShape::Formula:
        value = formula->Sample(x, i, p.items);
        break;
      case WaveShape::Noise:
        break;  // made above
    }
    samples[i] = SampleOfResult(value, i + 1);
  }
  return samples;
}

}  // namespace korvane
