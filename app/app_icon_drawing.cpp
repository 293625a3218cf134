// SPDX-License-Identifier: MIT
#include "app/app_icon_drawing.h"

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {

// Computes the icon as a list of rectangles and then fills a pixel buffer from that list.
// AppIconSquares scales the grid measures to the requested size, and AppIconPixels paints its
// result in list order, so the silver area must come after the black ground and before the two
// black squares.
constexpr int kBorder = 2;
struct Square {
  int x, y, side;
};
constexpr Square kBlackSquares[] = {{6, 7, 11}, {19, 21, 5}};

double Scaled(double units, int size) {
  return units * size / kAppIconGrid;
}

int Rounded(double pixels) {
  return static_cast<int>(std::lround(pixels));
}

}  // namespace

std::vector<IconSquare> AppIconSquares(int size) {
  const int border = std::max(1, Rounded(Scaled(kBorder, size)));
  std::vector<IconSquare> squares{
      {0, 0, size, size, kAppIconBlack},
      {border, border, size - 2 * border, size - 2 * border, kAppIconSilver}};
  for (const Square& s : kBlackSquares) {
    // A square of the rounded side, centred where the scaled one is.
    const int side = std::max(1, Rounded(Scaled(s.side, size)));
    // Places the square by its centre, since the side is already rounded. At size 16 the 11-unit
    // side scales to 5.5 and rounds to 6; column 6 gives 11.5 * 16 / 32 - 3 = 2.75, so x is 3.
    const auto at = [&](int units) {
      return Rounded(Scaled(units + s.side / 2.0, size) - side / 2.0);
    };
    squares.push_back({at(s.x), at(s.y), side, side, kAppIconBlack});
  }
  return squares;
}

std::vector<std::uint32_t> AppIconPixels(int size) {
  std::vector<std::uint32_t> pixels(static_cast<size_t>(size) * size, kAppIconBlack);
  for (const IconSquare& s : AppIconSquares(size))
    for (int y = std::max(0, s.y); y < std::min(size, s.y + s.height); ++y)
      for (int x = std::max(0, s.x); x < std::min(size, s.x + s.width); ++x)
        pixels[static_cast<size_t>(y) * size + x] = s.rgb;
  return pixels;
}

}  // namespace korvane
