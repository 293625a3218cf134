// SPDX-License-Identifier: MIT
#include "ui/app_icon.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>

namespace korvane {

namespace {

// The drawing on its grid.
constexpr int kGrid = 32;
constexpr int kBorder = 2;
const QColor kSilver(192, 192, 192);
const QColor kBlack(0, 0, 0);
struct Square {
  int x, y, side;
};
constexpr Square kBlackSquares[] = {{6, 7, 11}, {19, 21, 5}};

double Scaled(double units, int size) {
  return units * size / kGrid;
}

int Rounded(double pixels) {
  return static_cast<int>(std::lround(pixels));
}

}  // namespace

QImage AppIconImage(int size) {
  QImage image(size, size, QImage::Format_RGB32);
  image.fill(kBlack);
  QPainter painter(&image);
  const int border = std::max(1, Rounded(Scaled(kBorder, size)));
  painter.fillRect(border, border, size - 2 * border, size - 2 * border, kSilver);
  for (const Square& s : kBlackSquares) {
    // A square of the rounded side, centred where the scaled one is.
    const int side = std::max(1, Rounded(Scaled(s.side, size)));
    const auto at = [&](int units) {
      return Rounded(Scaled(units + s.side / 2.0, size) - side / 2.0);
    };
    painter.fillRect(at(s.x), at(s.y), side, side, kBlack);
  }
  return image;
}

QString AppIconSvg() {
  const auto rect = [](int x, int y, int side, const QColor& color) {
    return QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%3\" fill=\"%4\"/>\n")
        .arg(x)
        .arg(y)
        .arg(side)
        .arg(color.name());
  };
  QString svg = QStringLiteral(
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" "
                    "viewBox=\"0 0 %1 %1\" shape-rendering=\"crispEdges\">\n")
                    .arg(kGrid);
  svg += rect(0, 0, kGrid, kBlack);
  svg += rect(kBorder, kBorder, kGrid - 2 * kBorder, kSilver);
  for (const Square& s : kBlackSquares) svg += rect(s.x, s.y, s.side, kBlack);
  return svg + QStringLiteral("</svg>\n");
}

QIcon AppIcon() {
  return QIcon(QPixmap::fromImage(AppIconImage()));
}

}  // namespace korvane
