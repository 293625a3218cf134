// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <string>

namespace korvane {

// The model's strings are 8-bit Latin-1; Qt's are Unicode.
QString FromLatin1(const std::string& text);
// A character that Latin-1 cannot hold becomes "?", one per character.
std::string ToLatin1(const QString& text);

}  // namespace korvane
