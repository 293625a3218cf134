// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

namespace korvane {

// A thread that runs tasks posted from any other: how the serial port's watcher hands its
// characters-received event to the thread that owns the port.
class TaskPoster {
 public:
  virtual ~TaskPoster() = default;
  // Thread-safe: runs the task on the owning thread in a later pass of event processing
  // (also inside modal loops).
  virtual void PostToUiThread(std::function<void()> task) = 0;
};

}  // namespace korvane
