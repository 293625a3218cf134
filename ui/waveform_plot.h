// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QWidget>
#include <optional>
#include <vector>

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

// A line plot of a sample list: line index across, 0..4095 up, both axes labelled. Lines
// that hold no value break the curve and are marked; the check's fault line has a mark of
// its own.
class WaveformPlot : public QWidget {
 public:
  explicit WaveformPlot(QWidget* parent = nullptr);
  void SetData(PlotData data);
  const PlotData& Data() const { return data_; }

  // Where line index (fractions lie between lines) with that value is drawn.
  QPointF PointOf(double index, double value) const;

  static inline const QColor kCurve{0, 0, 200};
  static inline const QColor kBadLine{220, 0, 0};
  static inline const QColor kFaultLine{255, 140, 0};
  static inline const QColor kBeyondTable{215, 215, 215};

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRectF Area() const;
  PlotData data_;
};

}  // namespace korvane
