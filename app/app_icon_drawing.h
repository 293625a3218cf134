// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

namespace korvane {

// The program's icon, drawn on a 32 x 32 grid: a silver square with a 2-pixel black
// border, a black 11 x 11 square at column 6, row 7 and a black 5 x 5 square at column 19,
// row 21. At other sizes the border and the squares' sides are scaled and rounded to whole
// pixels, each square centred where it falls, so the shapes stay crisp and square.
inline constexpr int kAppIconGrid = 32;
inline constexpr std::uint32_t kAppIconSilver = 0xC0C0C0;  // 0xRRGGBB
inline constexpr std::uint32_t kAppIconBlack = 0x000000;

struct IconSquare {
  int x, y, width, height;
  std::uint32_t rgb;
};

// The drawing at size x size pixels, as rectangles painted in order over each other.
std::vector<IconSquare> AppIconSquares(int size);

// The same as one 0xRRGGBB value per pixel, row by row from the top.
std::vector<std::uint32_t> AppIconPixels(int size);

}  // namespace korvane
