// SPDX-License-Identifier: MIT
#include "ui/fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace korvane {

namespace {

// The first of the families that is installed, chosen once: asking Qt for a missing family
// makes it search for substitutes each time a font of that family is loaded.
QString Installed(const QStringList& families) {
  const QStringList installed = QFontDatabase::families();
  for (const QString& family : families)
    if (installed.contains(family, Qt::CaseInsensitive)) return family;
  return families.back();
}

QFont AtPixelSize(const QString& family, int pixelSize) {
  QFont font(family);
  font.setPixelSize(pixelSize);
  return font;
}

}  // namespace

QFont SansSerifFont(int pixelSize) {
  static const QString family = Installed({"MS Sans Serif", "Liberation Sans"});
  return AtPixelSize(family, pixelSize);
}

QFont ArialFont(int pixelSize) {
  static const QString family = Installed({"Arial", "Liberation Sans"});
  return AtPixelSize(family, pixelSize);
}

}  // namespace korvane
