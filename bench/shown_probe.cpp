// Linked into a window program for the start-up measure: when the first top-level window
// has been exposed and painted, prints the monotonic time and the peak memory so far (KiB)
// and ends the process at once.
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <fstream>
#include <string>

#include "bench/clock.h"

namespace {

// The peak resident memory of this process; the parent's rusage of a child started with
// posix_spawn would report the parent's own.
long PeakMemoryKiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key)
    if (key == "VmHWM:" && status >> value) return value;
  return -1;
}

class ShownProbe : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* window = qobject_cast<QWindow*>(watched);
    if (event->type() == QEvent::Expose && window != nullptr && window->isExposed() && !reported_) {
      reported_ = true;
      // Once the expose has been handled, the window has been painted.
      QTimer::singleShot(0, [] {
        std::printf("%.9f %ld\n", korvane::bench::Now(), PeakMemoryKiB());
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
