// SPDX-License-Identifier: MIT
#include "ui/led_check.h"

#include <QPainter>

#include "app/window_layout.h"
#include "ui/fonts.h"
#include "ui/led_accessible.h"

namespace korvane {

// Paints a lamp and its caption from two stored values. SetChecked repaints synchronously and then
// notifies accessibility, while SetCaption only schedules a paint.
LedCheck::LedCheck(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  setFont(ArialFont(kSmallFontPixels));
  setAutoFillBackground(true);
}

QColor LedCheck::LampColor(bool checked) {
  return QColor(QRgb(LampRgb(checked)));
}

void LedCheck::SetChecked(bool checked) {
  // An unchanged state costs no repaint and sends no accessibility event.
  if (checked == checked_) return;
  checked_ = checked;
  repaint();  // at once: the lamp is the visible connection flag
  LedAccessible::Changed(this);
}

void LedCheck::SetCaption(const QString& caption) {
  caption_ = caption;
  update();
}

void LedCheck::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The same margin serves above and to the left: in a height of 24 the 16 pixel lamp starts at
  // (4, 4).
  const int top = (height() - kLampSize) / 2;
  const QRect lamp(top, top, kLampSize, kLampSize);
  // Outside in: a frame in the button face, a raised bevel, a black outline, the lamp.
  painter.fillRect(lamp, palette().color(QPalette::Button));
  // Each step takes one pixel off every side: 16 for the frame, 14 for the bevel, 12 for the
  // outline, 10 for the colour.
  const QRect bevel = lamp.adjusted(1, 1, -1, -1);
  painter.setPen(palette().color(QPalette::Light));
  painter.drawLine(bevel.topLeft(), bevel.topRight());
  painter.drawLine(bevel.topLeft(), bevel.bottomLeft());
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawLine(bevel.bottomLeft(), bevel.bottomRight());
  painter.drawLine(bevel.topRight(), bevel.bottomRight());
  const QRect square = bevel.adjusted(1, 1, -1, -1);
  painter.fillRect(square, Qt::black);
  painter.fillRect(square.adjusted(1, 1, -1, -1), LampColor(checked_));

  painter.setPen(Qt::black);
  // right() is the lamp's last column, 19 for a lamp at 4, so the gap counts from there.
  const int left = lamp.right() + kLampCaptionGap;
  const QRect text(left, 0, width() - left, height());
  painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, caption_);
}

}  // namespace korvane
