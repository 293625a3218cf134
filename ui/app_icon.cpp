// SPDX-License-Identifier: MIT
#include "ui/app_icon.h"

#include <QColor>
#include <QPixmap>

#include "app/app_icon_drawing.h"

namespace korvane {

// Turns one icon drawing into Qt's forms: its pixels are copied into an image, from which the
// QIcon is made at the default size, and its squares are written out as SVG rectangles.
QImage AppIconImage(int size) {
  const std::vector<std::uint32_t> pixels = AppIconPixels(size);
  QImage image(size, size, QImage::Format_RGB32);
  // The pixels lie row by row: at size 32, x 5 and y 2 is pixels[69]. Format_RGB32 expects 0xFF in
  // the top byte.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) image.setPixel(x, y, 0xFF000000u | pixels[y * size + x]);
  return image;
}

QString AppIconSvg() {
  QString svg = QStringLiteral(
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" "
                    "viewBox=\"0 0 %1 %1\" shape-rendering=\"crispEdges\">\n")
                    .arg(kAppIconGrid);
  for (const IconSquare& s : AppIconSquares(kAppIconGrid))
    svg += QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%3\" fill=\"%4\"/>\n")
               .arg(s.x)
               .arg(s.y)
               .arg(s.width)
               .arg(QColor(QRgb(s.rgb)).name());
  return svg + QStringLiteral("</svg>\n");
}

QIcon AppIcon() {
  return QIcon(QPixmap::fromImage(AppIconImage()));
}

}  // namespace korvane
