// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

namespace korvane {

// The program's icon, drawn on a 32 x 32 grid: a silver square with a 2-pixel black
// border, a black 11 x 11 square at column 6, row 7 and a black 5 x 5 square at column 19,
// row 21. At other sizes the border and the squares' sides are scaled and rounded to whole
// pixels, each square centred where it falls, so the shapes stay crisp and square.
QImage AppIconImage(int size = 32);
// The same drawing as scalable vector graphics.
QString AppIconSvg();
QIcon AppIcon();

}  // namespace korvane
