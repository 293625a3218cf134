// SPDX-License-Identifier: MIT
// What the event loop does alike on every system.
#include "session/event_loop.h"

namespace korvane {

void EventLoop::RunUntil(Clock::time_point deadline, const std::function<bool()>& done) {
  Wait(-1, deadline, done);
}

bool EventLoop::WaitForInput(Clock::time_point deadline, const std::function<bool()>& done) {
  return Wait(0, deadline, done);  // standard input
}

}  // namespace korvane
