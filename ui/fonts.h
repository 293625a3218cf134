// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>

namespace korvane {

// The window's fonts at their pixel heights; where "MS Sans Serif" or "Arial" is missing,
// Liberation Sans (metric-compatible with Arial) stands in.
QFont SansSerifFont(int pixelSize);
QFont ArialFont(int pixelSize);

}  // namespace korvane
