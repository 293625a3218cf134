// SPDX-License-Identifier: MIT
#include "sim/exclusive_reset.h"

#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace korvane::sim {

// Watches the terminal for closes through inotify; Closed then clears exclusive mode if it is set
// and no holder is found.
ExclusiveReset::ExclusiveReset(int slave, const std::string& slavePath) : slave_(slave) {
  if (!IdentifyTerminal(slave, slavePath, terminal_)) return;
  watch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watch_ >= 0 &&
      inotify_add_watch(watch_, slavePath.c_str(), IN_CLOSE_WRITE | IN_CLOSE_NOWRITE) < 0) {
    close(watch_);
    watch_ = -1;
  }
}

ExclusiveReset::~ExclusiveReset() {
  if (watch_ >= 0) close(watch_);
}

void ExclusiveReset::Closed() {
  char events[4096];
  // What the events say does not matter: reading empties the non-blocking queue, so Fd stops being
  // readable until the next close.
  while (read(watch_, events, sizeof events) > 0) {
  }
  int exclusive = 0;
  if (ioctl(slave_, TIOCGEXCL, &exclusive) != 0 || exclusive == 0) return;
  if (FindHolders(SystemRoots{}, terminal_, getpid()).open.empty()) ioctl(slave_, TIOCNXCL);
}

}  // namespace korvane::sim
