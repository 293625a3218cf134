// SPDX-License-Identifier: MIT
// One side of the idle-pass measure, in a process of its own: "program" shows the program's
// window with its port open on a pseudo-terminal; "plain" shows the plain window of the same
// widgets. Prints "pause" and the seconds of one pause's worth of idle passes, the median of
// several pauses. Under callgrind (--instr-atstart=no) it counts the instructions of one pause
// instead.
#include <valgrind/callgrind.h>

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <functional>

#include "bench/plain_window.h"
#include "bench/program_window.h"
#include "tests/support/pty_peer.h"
#include "ui/qt_services.h"

namespace korvane::bench {
namespace {

int Measure(const std::function<void()>& pass) {
  auto pause = [&pass] {
    for (int i = 0; i < kPausePasses; ++i) pass();
  };
  pause();  // the first paint and whatever start-up left pending
  if (RUNNING_ON_VALGRIND) {
    CALLGRIND_START_INSTRUMENTATION;
    pause();
    CALLGRIND_STOP_INSTRUMENTATION;
    return 0;
  }
  std::printf("pause %.9f\n", MedianSeconds(7, pause));
  return 0;
}

}  // namespace
}  // namespace korvane::bench

int main(int argc, char** argv) {
  using namespace korvane;
  QApplication app(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "program") == 0) {
    QtServices services;
    bench::ProgramWindow program(services);
    PtyPeer peer;
    OpenOn(program.form, peer);
    if (!program.form.ComPort.Receiving()) return 2;
    return bench::Measure([&services] { services.ProcessMessages(); });
  }
  auto window = bench::MakePlainWindow();
  bench::ShowExposed(*window);
  return bench::Measure([] { QCoreApplication::processEvents(); });
}
