#pragma once

#include <QIcon>
#include <QImage>

namespace korvane {

// The program's 32 x 32 icon: a silver square with a 2-pixel black border, a black 11 x 11
// square at column 6, row 7 and a black 5 x 5 square at column 19, row 21.
QImage AppIconImage();
QIcon AppIcon();

}  // namespace korvane
