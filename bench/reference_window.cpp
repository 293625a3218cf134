// SPDX-License-Identifier: MIT
// The references for start-up and memory: "label" shows a window of the program's size with
// one label, "widgets" the plain window with the program's kinds and count of widgets.
#include <QApplication>
#include <cstring>

#include "bench/plain_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const bool label = argc > 1 && std::strcmp(argv[1], "label") == 0;
  auto window = label ? korvane::bench::MakeLabelWindow() : korvane::bench::MakePlainWindow();
  window->show();
  return app.exec();
}
