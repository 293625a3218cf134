// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

namespace korvane {

// The program's icon, the drawing of app/app_icon_drawing.h, for Qt.
QImage AppIconImage(int size = 32);
// The same drawing as scalable vector graphics.
QString AppIconSvg();
QIcon AppIcon();

}  // namespace korvane
