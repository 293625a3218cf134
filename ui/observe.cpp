// SPDX-License-Identifier: MIT
#include "ui/observe.h"

#include <QSignalBlocker>

namespace korvane {

// Draws the widget now and at each Observer call, with its signals blocked so that drawing isn't
// taken for user input; the widget's destruction clears Observer.
void Observe(TControl& control, QWidget* widget, std::function<void()> draw) {
  widget->setObjectName(QString::fromStdString(control.Name()));
  auto redraw = [&control, widget, draw = std::move(draw)] {
    const QSignalBlocker blocker(widget);
    widget->setEnabled(control.Enabled());
    draw();
  };
  redraw();
  control.Observer = std::move(redraw);
  QObject::connect(widget, &QObject::destroyed, [&control] { control.Observer = nullptr; });
}

}  // namespace korvane
