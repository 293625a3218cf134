// SPDX-License-Identifier: MIT
#include "sim/client_watch.h"

#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstring>

namespace korvane::sim {

// Counts the opens and closes of the terminal through inotify and reports when the count falls to
// zero. The constructor sets up the watch, and Closed drains its events, with opens_ carried from
// call to call. ClearLeftExclusiveMode does not use that count but looks up the holders afresh.
ClientWatch::ClientWatch(int slave, const std::string& slavePath) : slave_(slave) {
  if (!IdentifyTerminal(slave, slavePath, terminal_)) return;
  // The board's own descriptor came from openpty before the watch: only others' count.
  watch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watch_ >= 0 && inotify_add_watch(watch_, slavePath.c_str(),
                                       IN_OPEN | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE) < 0) {
    close(watch_);
    watch_ = -1;
  }
}

ClientWatch::~ClientWatch() {
  if (watch_ >= 0) close(watch_);
}

ClientWatch::Change ClientWatch::Closed() {
  bool allClosed = false, overflow = false;
  alignas(inotify_event) char events[4096];
  ssize_t n;
  while ((n = read(watch_, events, sizeof events)) > 0) {
    for (ssize_t at = 0; at < n;) {
      inotify_event event;
      std::memcpy(&event, events + at, sizeof event);
      // Records vary in length: len bytes of name may follow the fixed part.
      at += static_cast<ssize_t>(sizeof event + event.len);
      overflow = overflow || (event.mask & IN_Q_OVERFLOW) != 0;
      if ((event.mask & IN_OPEN) != 0) ++opens_;
      // The test for opens_ > 0 keeps a close whose open was not counted from taking it below
      // zero.
      if ((event.mask & (IN_CLOSE_WRITE | IN_CLOSE_NOWRITE)) != 0 && opens_ > 0 && --opens_ == 0)
        allClosed = true;
    }
  }
  // Events were lost: the programs that hold it now tell how many opens there are.
  if (overflow) {
    const int before = opens_;
    opens_ = static_cast<int>(FindHolders(HolderRoots{}, terminal_, getpid()).open.size());
    allClosed = allClosed || (before > 0 && opens_ == 0);
  }
  if (!allClosed) return Change::None;
  // Open, close, open in one batch passes through zero but ends at 1: ReplacedByAnother.
  return opens_ == 0 ? Change::AllClosed : Change::ReplacedByAnother;
}

void ClientWatch::ClearLeftExclusiveMode() {
  int exclusive = 0;
  if (ioctl(slave_, TIOCGEXCL, &exclusive) != 0 || exclusive == 0) return;
  if (FindHolders(HolderRoots{}, terminal_, getpid()).open.empty()) ioctl(slave_, TIOCNXCL);
}

}  // namespace korvane::sim
