// SPDX-License-Identifier: MIT
#include "base/task_queue.h"

namespace korvane {

// Passes tasks between threads through a deque that one mutex guards.
void TaskQueue::Post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  posted_.notify_all();
}

void TaskQueue::RunPending() {
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard lock(mutex_);
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    // Runs with the lock released, so a task may itself call Post without deadlock.
    task();
  }
}

std::size_t TaskQueue::Size() {
  std::lock_guard lock(mutex_);
  return tasks_.size();
}

bool TaskQueue::WaitForTask(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  // The predicate is tested before sleeping too, so a task posted earlier returns at once.
  return posted_.wait_for(lock, limit, [&] { return !tasks_.empty(); });
}

}  // namespace korvane
