// SPDX-License-Identifier: MIT
// What the event loop does alike on every system.
#include <cstdio>

#include "cli/event_loop.h"

namespace korvane::cli {

void EventLoop::ShowMessage(const std::string& text) {
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
}

void EventLoop::ShowError(const std::string& text, TextEncoding) {
  std::fprintf(stderr, "korvane-cli: %s\n", text.c_str());
}

void EventLoop::RunUntil(Clock::time_point deadline, const std::function<bool()>& done) {
  Wait(-1, deadline, done);
}

bool EventLoop::WaitForInput(Clock::time_point deadline, const std::function<bool()>& done) {
  return Wait(0, deadline, done);  // standard input
}

}  // namespace korvane::cli
