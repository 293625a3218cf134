// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>
#include <functional>

#include "app/controls.h"

namespace korvane {

// Binds a widget to its model control: names the widget after it, draws it now and again
// whenever the program changes the model. Drawing runs with the widget's signals blocked, so
// a program change never comes back as a user action. The binding ends with the widget; the
// model must outlive it.
void Observe(TControl& control, QWidget* widget, std::function<void()> draw);

}  // namespace korvane
