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

// The width the window starts with, and the size of its table: the number of values a
// generated list has unless told otherwise.
inline constexpr int kStartWaveBits = 7;
inline constexpr int kStartTableSize = TableSize(kStartWaveBits);

// The table size that a chosen width (0: none) allows: 2 to the power of bits, 0 for none.
constexpr int ChosenTableSize(int bits) {
  return bits >= kMinWaveBits && bits <= kMaxWaveBits ? TableSize(bits) : 0;
}

// The place of a width in the window's list of widths, which runs from kMinWaveBits up.
constexpr int WidthIndex(int bits) {
  return bits - kMinWaveBits;
}

// The smallest width whose table holds count samples; the largest width when none does.
constexpr int SmallestWidthFor(std::size_t count) {
  int bits = kMinWaveBits;
  while (bits < kMaxWaveBits && static_cast<std::size_t>(TableSize(bits)) < count) ++bits;
  return bits;
}

}  // namespace korvane
