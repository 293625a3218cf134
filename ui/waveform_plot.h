// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QPointF>
#include <QWidget>

#include "waveform/waveform_plot.h"

namespace korvane {

// A line plot of a sample list, laid out by PlotLayout: line index across, 0..4095 up, both
// axes labelled. Lines that hold no value break the curve and are marked; the check's fault
// line has a mark of its own.
class WaveformPlot : public QWidget {
 public:
  explicit WaveformPlot(QWidget* parent = nullptr);
  void SetData(PlotData data);
  const PlotData& Data() const { return data_; }

  // Where line index (fractions lie between lines) with that value is drawn.
  QPointF PointOf(double index, double value) const;

  static QColor ColourOf(PlotColour colour) { return {colour.red, colour.green, colour.blue}; }
  static inline const QColor kCurve = ColourOf(kPlotCurve);
  static inline const QColor kBadLine = ColourOf(kPlotBadLine);
  static inline const QColor kFaultLine = ColourOf(kPlotFaultLine);
  static inline const QColor kBeyondTable = ColourOf(kPlotBeyondTable);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PlotData data_;
};

}  // namespace korvane
