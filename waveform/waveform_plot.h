// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/main_form.h"

namespace korvane {

// What a plot shows: one entry per list line, nothing where the line is not a sample value.
struct PlotData {
  std::vector<std::optional<int>> values;
  // Lines from this index on lie beyond the table and are shaded; 0 shades nothing.
  int tableSize = 0;
  // The line the last check named as faulty.
  std::optional<int> faultLine;

  bool operator==(const PlotData&) const = default;
};

// The preview window's caption, and how often it looks at the list while shown.
inline constexpr const char* kPreviewTitle = "Waveform preview";
inline constexpr int kPreviewRefreshMs = 250;

// The plot of the list in the memo, its line faults marked, the line of the last check's
// fault and the lines beyond the table of the width shown.
PlotData PlotOfList(const TForm1& form);

// The list of samples a dialog made, the lines beyond the table shaded.
PlotData PlotOfSamples(const std::vector<int>& samples, int tableSize);

// "10 lines, table 8, 1 not a value; status: OK": what the preview says under its plot.
std::string PlotSummary(const PlotData& data, const std::string& status);

struct PlotColour {
  std::uint8_t red, green, blue;
};
inline constexpr PlotColour kPlotBackground{255, 255, 255};
inline constexpr PlotColour kPlotAxes{0, 0, 0};
inline constexpr PlotColour kPlotCurve{0, 0, 200};
inline constexpr PlotColour kPlotBadLine{220, 0, 0};
inline constexpr PlotColour kPlotFaultLine{255, 140, 0};
inline constexpr PlotColour kPlotBeyondTable{215, 215, 215};
// Pen widths in pixels.
inline constexpr int kPlotCurveWidth = 2;
inline constexpr int kPlotBadLineWidth = 1;
inline constexpr int kPlotFaultLineWidth = 3;

struct PlotPoint {
  double x, y;
};
struct PlotRect {
  double left, top, width, height;
  double right() const { return left + width; }
  double bottom() const { return top + height; }
};
// A vertical mark from top to bottom at x.
struct PlotMark {
  double x, top, bottom;
};
// A text whose baseline starts at (x, baseline) when left aligned, ends there when right
// aligned, or is centred on x.
struct PlotLabel {
  enum class Align { Left, Centre, Right };
  std::string text;
  double x, baseline;
  Align align;
};

// Where each part of a plot of the data goes in a plot of width × height pixels: line index
// across, 0..4095 up, room around for the labels of the axes. Both window bindings draw
// from it.
class PlotLayout {
 public:
  PlotLayout(const PlotData& data, int width, int height);

  // The frame inside which the curve runs.
  PlotRect Area() const { return area_; }
  // Where line index (fractions lie between lines) with that value is drawn.
  PlotPoint PointOf(double index, double value) const;
  // The shade over the lines beyond the table, when the list is longer.
  std::optional<PlotRect> BeyondTable() const;
  // A mark on each line that holds no value, and one on the line of the check's fault.
  std::vector<PlotMark> BadLines() const;
  std::optional<PlotMark> FaultLine() const;
  // The curve: runs of connected points, broken at lines without a value; a point with no
  // neighbour of its own is a dot instead.
  std::vector<std::vector<PlotPoint>> Runs() const;
  std::vector<PlotPoint> Dots() const;
  // The names and ends of the axes for a font of that ascent and line height.
  std::vector<PlotLabel> Labels(int ascent, int lineHeight) const;

 private:
  bool Alone(int i) const;
  const PlotData& data_;
  PlotRect area_;
};

}  // namespace korvane
