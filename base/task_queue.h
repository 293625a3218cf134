// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace korvane {

// Tasks posted from any thread, run in order on the thread that runs the queue.
class TaskQueue {
 public:
  // Thread-safe; wakes a WaitForTask.
  void Post(std::function<void()> task);
  // Runs tasks until none is left, those posted meanwhile included.
  void RunPending();
  // Tasks posted and not yet run.
  std::size_t Size();
  // Waits up to limit for a task to wait; true when one does.
  bool WaitForTask(std::chrono::milliseconds limit);

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> tasks_;
};

}  // namespace korvane
