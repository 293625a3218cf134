// SPDX-License-Identifier: MIT
#include "waveform/waveform_import.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>

#include "base/decimal_number.h"
#include "waveform/waveform_check.h"
#include "waveform/waveform_lines.h"
#include "waveform/waveform_values.h"
#include "waveform/waveform_width.h"

namespace korvane {

namespace {

constexpr const char* kBlanks = " \t";
constexpr const char kUtf8Bom[] = "\xEF\xBB\xBF";

struct Line {
  int number;  // from 1
  std::string text;
};

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The lines that may hold values: not empty, not a comment; blanks around them removed.
std::vector<Line> ContentLines(const std::string& text) {
  std::vector<std::string> all = WaveformLines(text);
  if (!all.empty() && all.front().starts_with(kUtf8Bom)) all.front().erase(0, sizeof kUtf8Bom - 1);
  std::vector<Line> lines;
  for (size_t i = 0; i < all.size(); ++i) {
    std::string line = Trimmed(all[i]);
    if (!line.empty() && line[0] != '#')
      lines.push_back({static_cast<int>(i) + 1, std::move(line)});
  }
  return lines;
}

// The first of semicolon, tab and comma that any line uses; a blank when none does.
char SeparatorOf(const std::vector<Line>& lines) {
  for (const char separator : {';', '\t', ','})
    for (const Line& line : lines)
      if (line.text.find(separator) != std::string::npos) return separator;
  return ' ';
}

std::vector<std::string> Fields(const std::string& text, char separator) {
  std::vector<std::string> fields;
  if (separator == ' ') {
    for (size_t pos = text.find_first_not_of(kBlanks); pos != std::string::npos;) {
      const size_t end = std::min(text.find_first_of(kBlanks, pos), text.size());
      fields.push_back(text.substr(pos, end - pos));
      pos = text.find_first_not_of(kBlanks, end);
    }
    return fields;
  }
  for (size_t pos = 0;;) {
    const size_t end = text.find(separator, pos);
    fields.push_back(Trimmed(text.substr(pos, end == std::string::npos ? end : end - pos)));
    if (end == std::string::npos) return fields;
    pos = end + 1;
  }
}

// A decimal number in the C form whatever the locale, with an optional sign and, where the
// comma separates no fields, a decimal comma.
std::optional<double> Number(std::string field, bool decimalComma) {
  if (decimalComma) std::replace(field.begin(), field.end(), ',', '.');
  const char* begin = field.data();
  const char* end = begin + field.size();
  if (begin != end && *begin == '+') ++begin;
  double value;
  const auto [stop, error] = std::from_chars(begin, end, value);
  if (begin == end || error != std::errc() || stop != end || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// Whether a column's header names time: "time", "t", "s", "sec" or "seconds" in any case, a
// unit in brackets after it allowed ("Time [s]").
bool NamesTime(std::string name) {
  name = Trimmed(name.substr(0, name.find_first_of("([")));
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  for (const char* word : {"time", "t", "s", "sec", "seconds"})
    if (name == word) return true;
  return false;
}

// Whether three or more values rise by one step each, to a thousandth of the step, as the
// times or indices of samples do.
bool RisesEvenly(const std::vector<double>& values) {
  if (values.size() < 3) return false;
  const double step = values[1] - values[0];
  if (!(step > 0)) return false;
  for (size_t i = 2; i < values.size(); ++i)
    if (std::fabs(values[i] - values[i - 1] - step) > step * 1e-3) return false;
  return true;
}

std::string Quoted(const std::string& text) {
  constexpr size_t kShown = 40;
  return "\"" + (text.size() > kShown ? text.substr(0, kShown) + "..." : text) + "\"";
}

// The values of a cycle taken at count evenly spaced places, between neighbours linearly;
// the last value leads back to the first.
std::vector<double> Resampled(const std::vector<double>& values, int count) {
  const size_t m = values.size();
  std::vector<double> out(count);
  for (int j = 0; j < count; ++j) {
    const double place = static_cast<double>(j) * m / count;
    const size_t k = static_cast<size_t>(place);
    const double t = place - k;
    out[j] = values[k] + (values[(k + 1) % m] - values[k]) * t;
  }
  return out;
}

}  // namespace

std::vector<int> ImportWaveform(const std::string& text, const ImportOptions& options) {
  if (options.from.has_value() != options.to.has_value())
    throw EWaveformError("The range to scale from needs both ends");
  if (options.from &&
      !(std::isfinite(*options.from) && std::isfinite(*options.to) && *options.from != *options.to))
    throw EWaveformError("The range to scale from needs two different ends");
  if (options.items && (*options.items < 1 || *options.items > TableSize(kMaxWaveBits)))
    throw EWaveformError("The item count must be from 1 to 4096");
  if (options.column < 0) throw EWaveformError("The column must be 1 or more");
  if (options.separator && std::string_view(",;\t ").find(*options.separator) == std::string::npos)
    throw EWaveformError("The separator must be a comma, a semicolon, a tab or a blank");

  std::vector<Line> lines = ContentLines(text);
  const char separator = options.separator.value_or(SeparatorOf(lines));
  const bool decimalComma = separator != ',';
  auto numberIn = [&](const std::string& field) { return Number(field, decimalComma); };

  // A first line without any number is a header.
  auto first = lines.begin();
  std::vector<std::string> header;
  if (first != lines.end()) {
    auto fields = Fields(first->text, separator);
    if (std::none_of(fields.begin(), fields.end(), [&](auto& f) { return numberIn(f); })) {
      if (lines.size() == 1)
        throw EWaveformError("No value can be read: line " + std::to_string(first->number) +
                             " holds no number: " + Quoted(first->text));
      header = std::move(fields);
      ++first;
    }
  }
  if (first == lines.end())
    throw EWaveformError("No value can be read: the text holds no line with a value");

  // The numbers of a column from the first line of values up to the first line that holds
  // none there; that line is stop.
  auto valuesOf = [&](size_t column, std::vector<Line>::iterator& stop) {
    std::vector<double> values;
    for (stop = first; stop != lines.end(); ++stop) {
      const auto fields = Fields(stop->text, separator);
      const auto value = column < fields.size() ? numberIn(fields[column]) : std::nullopt;
      if (!value) break;
      values.push_back(*value);
    }
    return values;
  };

  size_t column = options.column > 0 ? options.column - 1 : 0;
  if (options.column == 0) {
    const auto fields = Fields(first->text, separator);
    auto numeric = [&](size_t from) {
      return static_cast<size_t>(
          std::find_if(fields.begin() + from, fields.end(), [&](auto& f) { return numberIn(f); }) -
          fields.begin());
    };
    column = numeric(0);
    if (column == fields.size())
      throw EWaveformError("Line " + std::to_string(first->number) +
                           " cannot be read: " + Quoted(first->text) + " holds no number");
    // A time or index column beside the data is not what a user means to take.
    std::vector<Line>::iterator stop;
    const size_t next = numeric(column + 1);
    if (next < fields.size() && ((column < header.size() && NamesTime(header[column])) ||
                                 RisesEvenly(valuesOf(column, stop))))
      column = next;
  }
  std::vector<Line>::iterator stop;
  std::vector<double> values = valuesOf(column, stop);
  if (stop != lines.end())
    throw EWaveformError("Line " + std::to_string(stop->number) +
                         " cannot be read: " + Quoted(stop->text) + " has no number in column " +
                         std::to_string(column + 1));

  // How values map onto 0..4095, decided on the values as read.
  double from = 0, to = kMaxSampleValue;
  if (options.from) {
    from = *options.from;
    to = *options.to;
  } else if (!std::all_of(values.begin(), values.end(), [](double v) {
               return v == std::floor(v) && v >= 0 && v <= kMaxSampleValue;
             })) {
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    from = *low;
    to = *high;
  }
  // A span too large for a number would map every value but the ends onto 0.
  if (!std::isfinite(to - from))
    throw EWaveformError("The values span more than a number holds (from " + NumberText(from) +
                         " to " + NumberText(to) + "); use smaller numbers");
  if (options.items) values = Resampled(values, *options.items);
  std::vector<int> samples;
  samples.reserve(values.size());
  for (const double v : values)
    samples.push_back(from == to ? SampleOf(kMaxSampleValue / 2.0)
                                 : SampleOfResult((v - from) / (to - from) * kMaxSampleValue,
                                                  samples.size() + 1));
  return samples;
}

}  // namespace korvane
