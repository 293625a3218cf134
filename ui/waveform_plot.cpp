// SPDX-License-Identifier: MIT
#include "ui/waveform_plot.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "waveform/waveform_check.h"

namespace korvane {

namespace {

// Room for the labels of the axes.
constexpr int kLeft = 44, kRight = 12, kTop = 18, kBottom = 32;

}  // namespace

WaveformPlot::WaveformPlot(QWidget* parent) : QWidget(parent) {
  setMinimumSize(160, 100);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void WaveformPlot::SetData(PlotData data) {
  if (data == data_) return;
  data_ = std::move(data);
  update();
}

QRectF WaveformPlot::Area() const {
  return QRectF(kLeft, kTop, std::max(1, width() - kLeft - kRight),
                std::max(1, height() - kTop - kBottom));
}

QPointF WaveformPlot::PointOf(double index, double value) const {
  const QRectF area = Area();
  const double last = std::max<double>(1, static_cast<double>(data_.values.size()) - 1);
  return {area.left() + index * area.width() / last,
          area.bottom() - value * area.height() / kMaxSampleValue};
}

void WaveformPlot::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  const QRectF area = Area();
  const int count = static_cast<int>(data_.values.size());

  if (data_.tableSize > 0 && count > data_.tableSize) {
    const double from = PointOf(data_.tableSize - 0.5, 0).x();
    p.fillRect(QRectF(from, area.top(), area.right() - from, area.height()), kBeyondTable);
  }

  // Axes, their ends and their names.
  p.setPen(Qt::black);
  p.drawRect(area);
  const QFontMetrics metrics(font());
  auto rightAligned = [&](const QString& text, double x, double y) {
    p.drawText(QPointF(x - metrics.horizontalAdvance(text), y), text);
  };
  rightAligned(QString::number(kMaxSampleValue), area.left() - 4,
               area.top() + metrics.ascent() / 2);
  rightAligned(QStringLiteral("0"), area.left() - 4, area.bottom() + metrics.ascent() / 2);
  p.drawText(QPointF(area.left() - metrics.horizontalAdvance(QStringLiteral("value")) / 2.0,
                     area.top() - 5),
             QStringLiteral("value"));
  const double labels = area.bottom() + metrics.ascent() + 3;
  p.drawText(QPointF(area.left(), labels), QStringLiteral("0"));
  if (count > 1) rightAligned(QString::number(count - 1), area.right(), labels);
  const QString across = QStringLiteral("line");
  p.drawText(QPointF(area.center().x() - metrics.horizontalAdvance(across) / 2.0,
                     labels + metrics.height() - 2),
             across);

  for (int i = 0; i < count; ++i) {
    if (data_.values[i]) continue;
    p.setPen(QPen(kBadLine, 1));
    const double x = PointOf(i, 0).x();
    p.drawLine(QPointF(x, area.top() + 1), QPointF(x, area.bottom() - 1));
  }
  if (data_.faultLine && *data_.faultLine < count) {
    p.setPen(QPen(kFaultLine, 3));
    const double x = PointOf(*data_.faultLine, 0).x();
    p.drawLine(QPointF(x, area.top() + 2), QPointF(x, area.bottom() - 2));
  }

  // The curve: one run of points between lines that hold no value; a lone point as a dot.
  QPainterPath curve;
  bool inRun = false;
  for (int i = 0; i < count; ++i) {
    if (!data_.values[i]) {
      inRun = false;
      continue;
    }
    const QPointF point = PointOf(i, *data_.values[i]);
    const bool alone = (i == 0 || !data_.values[i - 1]) && (i + 1 == count || !data_.values[i + 1]);
    if (alone) {
      curve.addRect(QRectF(point - QPointF(1, 1), QSizeF(2, 2)));
      inRun = false;
    } else if (inRun) {
      curve.lineTo(point);
    } else {
      curve.moveTo(point);
      inRun = true;
    }
  }
  p.setPen(QPen(kCurve, 2));
  p.drawPath(curve);
}

}  // namespace korvane
