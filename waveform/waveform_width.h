// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

namespace korvane {

// The table widths the board takes, in bits.
inline constexpr int kMinWaveBits = 1;
inline constexpr int kMaxWaveBits = 12;

// The number of samples a table of the width holds: 2 to the power of bits.
constexpr int TableSize(int bits) {
  return 1 << bits;
}

// The smallest width whose table holds count samples; the largest width when none does.
constexpr int SmallestWidthFor(std::size_t count) {
  int bits = kMinWaveBits;
  while (bits < kMaxWaveBits && static_cast<std::size_t>(TableSize(bits)) < count) ++bits;
  return bits;
}

}  // namespace korvane
