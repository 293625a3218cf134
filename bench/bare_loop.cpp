// The references for the idle pass: a bare QCoreApplication, or with the argument "window"
// a bare QApplication showing an empty window. Prints the seconds of one pause's worth of
// idle passes, the median of several runs.
#include <QApplication>
#include <QMainWindow>
#include <cstdio>
#include <cstring>
#include <memory>

#include "bench/clock.h"

int main(int argc, char** argv) {
  const bool window = argc > 1 && std::strcmp(argv[1], "window") == 0;
  std::unique_ptr<QCoreApplication> app;
  std::unique_ptr<QMainWindow> shown;
  if (window) {
    app = std::make_unique<QApplication>(argc, argv);
    shown = std::make_unique<QMainWindow>();
    shown->resize(545, 375);
    shown->show();
  } else {
    app = std::make_unique<QCoreApplication>(argc, argv);
  }
  using namespace korvane::bench;
  auto pause = [] {
    for (int i = 0; i < kPausePasses; ++i) QCoreApplication::processEvents();
  };
  pause();  // the window is exposed and painted before the measure
  std::printf("%.9f\n", MedianSeconds(7, pause));
  return 0;
}
