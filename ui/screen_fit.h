// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QWidget>

namespace korvane {

// Puts a top-level window with its outer top left corner at the place when all of it then
// lies in the available area of the screen there; otherwise moves it, and only if it is
// still too large sizes it, so that it does.
void PlaceOnScreen(QWidget* window, QPoint place);

}  // namespace korvane
