// SPDX-License-Identifier: MIT
#pragma once

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

#include "app/main_form.h"
#include "bench/clock.h"
#include "ui/main_window.h"

namespace korvane::bench {

// Shows the window and handles events until it has been exposed (so painted).
inline void ShowExposed(QWidget& window) {
  window.show();
  const double end = Now() + 10.0;
  while (!(window.windowHandle() && window.windowHandle()->isExposed()) && Now() < end)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// The program's window as the program starts it: the form created, its window shown.
struct ProgramWindow {
  explicit ProgramWindow(AppServices& services) : form(services), window(form) {
    form.RaiseCreate();
    ShowExposed(window);
  }
  TForm1 form;
  MainWindow window;
};

}  // namespace korvane::bench
