// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "waveform/waveform_width.h"

namespace korvane {

enum class WaveShape { Sine, Triangle, Square, Rising, Falling, Dc, Noise, Formula };

// The shapes' names, in the order of WaveShape; the command line and the dialog use them.
inline constexpr std::array<const char*, 8> kWaveShapeNames{
    "sine", "triangle", "square", "rising", "falling", "dc", "noise", "formula"};

std::optional<WaveShape> WaveShapeNamed(const std::string& name);
const char* WaveShapeName(WaveShape shape);

// What a generated waveform looks like. Item i of items has the phase
// x = frac(cycles * i / items + phase / 360), phase in degrees; each shape runs from lo to hi.
struct ShapeParameters {
  WaveShape shape = WaveShape::Sine;
  int items = kStartTableSize;
  double cycles = 1;
  double phase = 0;
  double lo = 0;
  double hi = 4095;
  // Square: the part of a cycle, from the start, at hi.
  double duty = 0.5;
  // DC: the one level; the middle of lo and hi when not given.
  std::optional<double> level;
  // Noise: the same seed gives the same values everywhere.
  std::uint64_t seed = 1;
  // Formula: the value of item i, in x, i and n (the item count), with the constant pi.
  std::string formula;
};

// The samples, rounded half up and limited to 0..4095. Throws EWaveformError for an item
// count outside 1..4096, a duty outside 0..1, a parameter that is not a number, or a
// formula that cannot be read (naming the character where reading stopped) or that gives
// no number for some item.
std::vector<int> GenerateWaveform(const ShapeParameters& parameters);

}  // namespace korvane
