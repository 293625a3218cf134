#include "ui/fonts.h"

#include <QStringList>

namespace korvane {

namespace {

QFont FirstAvailable(const QStringList& families, int pixelSize) {
  QFont font;
  font.setFamilies(families);
  font.setPixelSize(pixelSize);
  return font;
}

}  // namespace

QFont SansSerifFont(int pixelSize) {
  return FirstAvailable({"MS Sans Serif", "Liberation Sans"}, pixelSize);
}

QFont ArialFont(int pixelSize) {
  return FirstAvailable({"Arial", "Liberation Sans"}, pixelSize);
}

}  // namespace korvane
