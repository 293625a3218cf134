// SPDX-License-Identifier: MIT
#include <QPainter>
#include <QRegularExpression>

#include "tests/ui/window_fixture.h"
#include "ui/app_icon.h"

namespace korvane {
namespace {

// Every pixel of a larger or smaller icon that covers only cells of one colour in the
// 32 x 32 drawing has that colour; at 64 and above that is every pixel.
TEST(AppIcon, EverySizeIsTheDrawingScaled) {
  TestApp();
  const QImage grid = AppIconImage(32);
  for (const int size : {16, 24, 48, 64, 128, 256}) {
    const QImage icon = AppIconImage(size);
    ASSERT_EQ(icon.size(), QSize(size, size));
    int compared = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        // The grid cells under this pixel, edges excluded.
        const int x0 = x * 32 / size, x1 = ((x + 1) * 32 - 1) / size;
        const int y0 = y * 32 / size, y1 = ((y + 1) * 32 - 1) / size;
        const QColor first = grid.pixelColor(x0, y0);
        bool uniform = true;
        for (int gy = y0; gy <= y1; ++gy)
          for (int gx = x0; gx <= x1; ++gx) uniform = uniform && grid.pixelColor(gx, gy) == first;
        if (!uniform) continue;
        ++compared;
        ASSERT_EQ(icon.pixelColor(x, y), first) << size << ": " << x << "," << y;
      }
    }
    // Most pixels lie over one colour; at whole multiples of 32, all.
    EXPECT_GT(compared, size * size / 2) << size;
    if (size % 32 == 0) {
      EXPECT_EQ(compared, size * size) << size;
    }
  }
}

// The scalable icon, painted on the 32 x 32 grid, gives the window's icon pixel for pixel.
TEST(AppIcon, TheSvgIsTheSameDrawing) {
  TestApp();
  const QString svg = AppIconSvg();
  ASSERT_TRUE(svg.contains(QStringLiteral("viewBox=\"0 0 32 32\"")));
  QImage painted(32, 32, QImage::Format_RGB32);
  painted.fill(Qt::white);
  QPainter painter(&painted);
  const QRegularExpression rect(QStringLiteral(
      R"re(<rect x="(\d+)" y="(\d+)" width="(\d+)" height="(\d+)" fill="(#[0-9a-f]{6})"/>)re"));
  int rects = 0;
  for (const auto& m : rect.globalMatch(svg)) {
    painter.fillRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                     m.captured(4).toInt(), QColor(m.captured(5)));
    ++rects;
  }
  painter.end();
  EXPECT_EQ(rects, 4);
  EXPECT_EQ(painted, AppIconImage(32));
}

}  // namespace
}  // namespace korvane
