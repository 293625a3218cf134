// SPDX-License-Identifier: MIT
#include "ui/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>

#include "app/window_layout.h"

namespace korvane {

void PlaceOnScreen(QWidget* window, QPoint place) {
  QScreen* screen = QGuiApplication::screenAt(place);
  if (screen == nullptr) screen = window->screen();
  const QRect area = screen->availableGeometry();
  // The frame's size is known once the window has one; before that, the inner size.
  const QRect frame = window->frameGeometry();
  const QSize margins = frame.size() - window->size();
  const LayoutRect fitted = FitToWorkArea({place.x(), place.y(), frame.width(), frame.height()},
                                          {area.x(), area.y(), area.width(), area.height()});
  if (fitted.width != frame.width() || fitted.height != frame.height())
    window->resize(fitted.width - margins.width(), fitted.height - margins.height());
  window->move(fitted.x, fitted.y);
}

}  // namespace korvane
