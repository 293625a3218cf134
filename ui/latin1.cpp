// SPDX-License-Identifier: MIT
#include "ui/latin1.h"

#include <QList>

namespace korvane {

QString FromLatin1(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToLatin1(const QString& text) {
  std::string out;
  out.reserve(text.size());
  // By code point, so a character outside the basic plane gives one "?", not two.
  for (const char32_t c : text.toUcs4()) out += c <= 0xFF ? static_cast<char>(c) : '?';
  return out;
}

}  // namespace korvane
