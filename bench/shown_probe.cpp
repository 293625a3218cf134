// SPDX-License-Identifier: MIT
// Linked into a window program for the start-up measure: when the first top-level window
// has been exposed and painted, prints the monotonic time and the peak memory so far (KiB)
// and ends the process at once.
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>
#include <cstdio>

#include "bench/clock.h"
#include "bench/proc.h"

namespace {

class ShownProbe : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* window = qobject_cast<QWindow*>(watched);
    if (event->type() == QEvent::Expose && window != nullptr && window->isExposed() && !reported_) {
      reported_ = true;
      // Once the expose has been handled, the window has been painted.
      QTimer::singleShot(0, [] {
        std::printf("%.9f %ld\n", korvane::bench::Now(),
                    korvane::bench::StatusKiB("self", "VmHWM:"));
        std::fflush(stdout);
        _exit(0);
      });
    }
    return false;
  }

 private:
  bool reported_ = false;
};

void InstallShownProbe() {
  QCoreApplication::instance()->installEventFilter(new ShownProbe);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallShownProbe)
