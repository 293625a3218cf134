// SPDX-License-Identifier: MIT
#pragma once

#include "cli/scpi/instrument.h"

namespace korvane::scpi {

// The highest amplitude and offset, in the board's own 12-bit units; the lowest is 0.
inline constexpr int kMaxLevel = 4095;
// The highest number of a built-in waveform: its command takes one digit.
inline constexpr int kMaxWave = 9;
// The longest dwell of a sweep point, in seconds.
inline constexpr double kMaxDwellSeconds = 3600;

// What the server remembers of the board, shared by every connection: the last value sent
// of each setting, and what the sweep and upload commands use. The board cannot be asked.
struct RememberedSettings {
  int wave;
  double frequency;
  int amplitude;
  int offset;
  int widthBits;  // 0: AUTO, the smallest width that holds the list
  SweepPlan sweep;
  bool sweepMode;  // FREQuency:MODE SWEep rather than CW

  // The values at start and after *RST: the start texts of the window's fields, width
  // AUTO, and a linear sweep from the lowest to the highest frequency in 101 points, one
  // pause each, in CW mode.
  static RememberedSettings Start();
};

}  // namespace korvane::scpi
