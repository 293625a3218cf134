// SPDX-License-Identifier: MIT
#include "waveform/waveform_plot.h"

#include <algorithm>

#include "waveform/waveform_check.h"
#include "waveform/waveform_width.h"

namespace korvane {

namespace {

// Room for the labels of the axes.
constexpr int kLeft = 44, kRight = 12, kTop = 18, kBottom = 32;

}  // namespace

// Every line keeps its slot, a faulty one as an empty value, so an index into values is also the
// line's index in the list, counted from 0.
PlotData PlotOfList(const TForm1& form) {
  PlotData data;
  const int n = form.M_Waveform.LineCount();
  data.values.reserve(n);
  for (int i = 0; i < n; ++i) {
    const std::string line = form.M_Waveform.Line(i);
    // SampleFault comes first because std::stoi throws on text that holds no number; only a line
    // without a fault reaches it.
    data.values.push_back(SampleFault(line) ? std::nullopt : std::optional(std::stoi(line)));
  }
  data.tableSize = ChosenTableSize(form.WaveBits);
  data.faultLine = form.FaultLine;
  return data;
}

PlotData PlotOfSamples(const std::vector<int>& samples, int tableSize) {
  PlotData data;
  data.values.assign(samples.begin(), samples.end());
  data.tableSize = tableSize;
  return data;
}

std::string PlotSummary(const PlotData& data, const std::string& status) {
  const auto bad = std::count(data.values.begin(), data.values.end(), std::nullopt);
  std::string text =
      std::to_string(data.values.size()) + " lines, table " + std::to_string(data.tableSize);
  if (bad > 0) text += ", " + std::to_string(bad) + " not a value";
  return text + "; status: " + status;
}

// The area is kept at least 1 wide and high, however small the window: a width of 50 leaves 50 -
// 44 - 12 = -6, which becomes 1.
PlotLayout::PlotLayout(const PlotData& data, int width, int height)
    : data_(data),
      area_{kLeft, kTop, static_cast<double>(std::max(1, width - kLeft - kRight)),
            static_cast<double>(std::max(1, height - kTop - kBottom))} {}

// Index 0 lies on the left edge and the last index on the right: of 5 values, index 2 lands
// half-way (2 / 4). Value 0 lies on the bottom edge, and y shrinks as values grow.
PlotPoint PlotLayout::PointOf(double index, double value) const {
  // At least 1, so that a single value or an empty list does not divide by zero.
  const double last = std::max<double>(1, static_cast<double>(data_.values.size()) - 1);
  return {area_.left + index * area_.width / last,
          area_.bottom() - value * area_.height / kMaxSampleValue};
}

std::optional<PlotRect> PlotLayout::BeyondTable() const {
  if (data_.tableSize <= 0 || static_cast<int>(data_.values.size()) <= data_.tableSize)
    return std::nullopt;
  // Half a step before the first line outside the table: with a table of 256 the edge is at 255.5,
  // between the last line used (255) and the next.
  const double from = PointOf(data_.tableSize - 0.5, 0).x;
  return PlotRect{from, area_.top, area_.right() - from, area_.height};
}

std::vector<PlotMark> PlotLayout::BadLines() const {
  std::vector<PlotMark> marks;
  for (size_t i = 0; i < data_.values.size(); ++i)
    if (!data_.values[i])
      marks.push_back({PointOf(static_cast<double>(i), 0).x, area_.top + 1, area_.bottom() - 1});
  return marks;
}

// An index past the end of the values gives no mark.
std::optional<PlotMark> PlotLayout::FaultLine() const {
  if (!data_.faultLine || *data_.faultLine >= static_cast<int>(data_.values.size()))
    return std::nullopt;
  return PlotMark{PointOf(*data_.faultLine, 0).x, area_.top + 2, area_.bottom() - 2};
}

// The tests for the first and last index come first, so no neighbour outside the list is read.
bool PlotLayout::Alone(int i) const {
  const int count = static_cast<int>(data_.values.size());
  return (i == 0 || !data_.values[i - 1]) && (i + 1 == count || !data_.values[i + 1]);
}

// Empty values break the curve. A value with no neighbour is left to Dots, so each run has at
// least two points: 5, empty, 7, 8 gives one run (7, 8) and one dot (5).
std::vector<std::vector<PlotPoint>> PlotLayout::Runs() const {
  std::vector<std::vector<PlotPoint>> runs;
  bool inRun = false;
  for (int i = 0; i < static_cast<int>(data_.values.size()); ++i) {
    if (!data_.values[i] || Alone(i)) {
      inRun = false;
      continue;
    }
    if (!inRun) runs.emplace_back();
    runs.back().push_back(PointOf(i, *data_.values[i]));
    inRun = true;
  }
  return runs;
}

std::vector<PlotPoint> PlotLayout::Dots() const {
  std::vector<PlotPoint> dots;
  for (int i = 0; i < static_cast<int>(data_.values.size()); ++i)
    if (data_.values[i] && Alone(i)) dots.push_back(PointOf(i, *data_.values[i]));
  return dots;
}

std::vector<PlotLabel> PlotLayout::Labels(int ascent, int lineHeight) const {
  using enum PlotLabel::Align;
  const double across = area_.bottom() + ascent + 3;
  std::vector<PlotLabel> labels{
      {std::to_string(kMaxSampleValue), area_.left - 4, area_.top + ascent / 2, Right},
      {"0", area_.left - 4, area_.bottom() + ascent / 2, Right},
      {"value", area_.left, area_.top - 5, Centre},
      {"0", area_.left, across, Left},
      {"line", area_.left + area_.width / 2, across + lineHeight - 2, Centre}};
  // With a single value the last index would be 0, which the left label already shows.
  if (data_.values.size() > 1)
    labels.push_back({std::to_string(data_.values.size() - 1), area_.right(), across, Right});
  return labels;
}

}  // namespace korvane
