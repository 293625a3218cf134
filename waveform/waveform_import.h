// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvane {

// The separators that may be named, as the command line and the import dialog offer them.
inline constexpr std::array<std::pair<const char*, char>, 4> kSeparatorNames{
    {{"comma", ','}, {"semicolon", ';'}, {"tab", '\t'}, {"blank", ' '}}};

struct ImportOptions {
  // The column to take, counted from 1; 0 takes the first column that holds a number in
  // the first line of values, or the next such column when that first one holds times or
  // indices (its header is "time", "t", "s", "sec" or "seconds", or its values rise by one
  // even step).
  int column = 0;
  // The values that become 0 and 4095 (for example -1 and 1); without it, whole values
  // within 0..4095 stay as they are and any others are scaled from their lowest to their
  // highest.
  std::optional<double> from, to;
  // Resamples the values to this many items (1 to 4096) when given.
  std::optional<int> items;
  // The field separator: ',', ';', '\t' or ' ' (runs of blanks and tabs); found in the text
  // when not given.
  std::optional<char> separator;
};

// Reads samples from a text such as a spreadsheet writes: empty lines, lines starting with
// '#' and a first line without any number are skipped; fields are split on semicolons,
// tabs, commas or blanks (unless given, the first of these that the text uses), and a comma
// is read as a decimal comma wherever it is not the separator. Resampling treats the values as one
// cycle of a repeating waveform. Throws EWaveformError naming the first line (counted from 1) that
// cannot be read, or saying that the text holds no values.
std::vector<int> ImportWaveform(const std::string& text, const ImportOptions& options = {});

}  // namespace korvane
