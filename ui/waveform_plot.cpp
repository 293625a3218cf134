// SPDX-License-Identifier: MIT
#include "ui/waveform_plot.h"

#include <QPainter>
#include <QPainterPath>

namespace korvane {

namespace {

// Paints a sample list with QPainter at the places PlotLayout works out. SetData stores the data
// and requests a repaint; paintEvent and PointOf each build a fresh layout from that data and the
// widget's current size, so their positions agree and a resize leaves nothing stale.
QPointF Point(PlotPoint point) {
  return {point.x, point.y};
}

QRectF Rect(PlotRect rect) {
  return {rect.left, rect.top, rect.width, rect.height};
}

}  // namespace

WaveformPlot::WaveformPlot(QWidget* parent) : QWidget(parent) {
  setMinimumSize(160, 100);
  // Qt then no longer clears the background, so paintEvent must fill the whole widget first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void WaveformPlot::SetData(PlotData data) {
  if (data == data_) return;
  data_ = std::move(data);
  update();
}

QPointF WaveformPlot::PointOf(double index, double value) const {
  return Point(PlotLayout(data_, width(), height()).PointOf(index, value));
}

void WaveformPlot::paintEvent(QPaintEvent*) {
  const PlotLayout layout(data_, width(), height());
  QPainter p(this);
  p.fillRect(rect(), ColourOf(kPlotBackground));
  if (const auto shade = layout.BeyondTable()) p.fillRect(Rect(*shade), kBeyondTable);

  // Axes, their ends and their names.
  p.setPen(ColourOf(kPlotAxes));
  p.drawRect(Rect(layout.Area()));
  const QFontMetrics metrics(font());
  for (const PlotLabel& label : layout.Labels(metrics.ascent(), metrics.height())) {
    const QString text = QString::fromStdString(label.text);
    const double width = metrics.horizontalAdvance(text);
    // drawText starts at the left end: a label 40 wide moves left by 20 when centred and by 40
    // when right-aligned.
    const double shift = label.align == PlotLabel::Align::Left     ? 0
                         : label.align == PlotLabel::Align::Centre ? width / 2.0
                                                                   : width;
    p.drawText(QPointF(label.x - shift, label.baseline), text);
  }

  auto mark = [&p](const PlotMark& m, const QColor& colour, int width) {
    p.setPen(QPen(colour, width));
    p.drawLine(QPointF(m.x, m.top), QPointF(m.x, m.bottom));
  };
  // Order matters here: the fault line covers a bad line at the same place, and the curve covers
  // both.
  for (const PlotMark& m : layout.BadLines()) mark(m, kBadLine, kPlotBadLineWidth);
  if (const auto fault = layout.FaultLine()) mark(*fault, kFaultLine, kPlotFaultLineWidth);

  QPainterPath curve;
  for (const auto& run : layout.Runs()) {
    // Starting each run with moveTo leaves the gap between runs open. front() requires that no run
    // is empty.
    curve.moveTo(Point(run.front()));
    for (size_t i = 1; i < run.size(); ++i) curve.lineTo(Point(run[i]));
  }
  for (const PlotPoint& dot : layout.Dots())
    curve.addRect(QRectF(Point(dot) - QPointF(1, 1), QSizeF(2, 2)));
  p.setPen(QPen(kCurve, kPlotCurveWidth));
  p.drawPath(curve);
}

}  // namespace korvane
