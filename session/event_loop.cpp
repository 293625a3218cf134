// SPDX-License-Identifier: MIT
// What the event loop does alike on every system.
#include "session/event_loop.h"

namespace korvane {

void EventLoop::RunUntil(Clock::time_point deadline, const std::function<bool()>& done) {
  Wait(false, deadline, done);
}

bool EventLoop::WaitForInput(Clock::time_point deadline, const std::function<bool()>& done) {
  return Wait(true, deadline, done);
}

}  // namespace korvane
