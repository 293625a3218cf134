// SPDX-License-Identifier: MIT
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <fstream>
#include <thread>

#include "bench/cases.h"
#include "bench/proc.h"
#include "bench/program_window.h"
#include "tests/support/pty_peer.h"
#include "ui/qt_services.h"

namespace korvane::bench {

// Feeds the program's window one reply line of the given length, then a verification reply, and
// prints the seconds and peak memory growth until a message box appears.
int RunFloodCase(long bytes) {
  QtServices services;
  std::string box;
  services.onBox = [&box](QMessageBox& b) {
    box = b.text().toStdString();
    b.accept();
  };
  ProgramWindow program(services);
  PtyPeer peer;
  OpenOn(program.form, peer);
  program.form.CB_RX.UserSetChecked(true);
  QCoreApplication::processEvents();

  std::ofstream("/proc/self/clear_refs") << "5";  // the peak restarts from what is resident now
  const long base = StatusKiB("self", "VmHWM:");
  // Flushed before the flood, so ReplyFlood can still work out the growth if no "done" line
  // follows.
  std::printf("base %ld\n", base);
  std::fflush(stdout);

  const double start = Now();
  // Writing from a second thread leaves this one free to run the event loop meanwhile.
  std::thread board([&peer, bytes] {
    const std::string chunk(65536, '7');
    // The last chunk is cut to fit: 100000000 bytes make 1525 full chunks and one of 57600.
    for (long sent = 0; sent < bytes; sent += static_cast<long>(chunk.size()))
      peer.Write(chunk.substr(0, static_cast<size_t>(std::min<long>(bytes - sent, chunk.size()))));
    // The leading carriage return ends the flooded line, so the verdict stands on its own.
    peer.Write("\rVERIFY=OK\r");
  });
  while (box.empty()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  std::printf("done %.6f %ld %s\n", Now() - start, StatusKiB("self", "VmHWM:") - base, box.c_str());
  std::fflush(stdout);
  board.join();
  return 0;
}

}  // namespace korvane::bench
