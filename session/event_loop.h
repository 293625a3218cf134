// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/task_poster.h"
#include "base/task_queue.h"

namespace korvane {

using Clock = std::chrono::steady_clock;

// The program's one thread of events: what the serial port posts runs here, inside the
// waits of the commands. Ctrl+C (SIGINT), SIGTERM and SIGHUP end every wait at once and
// are remembered, so the command ends by its own unwinding: its port closed, its lock file
// removed. The only place with the system's event and signal calls.
class EventLoop : public TaskPoster {
 public:
  EventLoop();
  ~EventLoop() override;
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  void PostToUiThread(std::function<void()> task) override;

  // Runs posted tasks as they come until the deadline, an interrupt, or done() holds
  // (asked after every posted task; on Windows also at least every 100 ms).
  void RunUntil(Clock::time_point deadline, const std::function<bool()>& done = {});
  // The same, ending also as soon as standard input has bytes (or its end) to read; true
  // then.
  bool WaitForInput(Clock::time_point deadline, const std::function<bool()>& done = {});
  // What waits on standard input once WaitForInput said so; nothing at its end.
  std::optional<std::string> ReadInput();
  // Whether Ctrl+C, SIGTERM or SIGHUP has come.
  bool Interrupted() const;
  // The first of them that came, as its signal number (SIGINT on Windows, for each of
  // Ctrl+C, Ctrl+Break and the console's close); 0 before.
  int StopSignal() const;

 private:
  // Runs the tasks posted so far.
  void ProcessMessages();
  // Runs posted tasks until the deadline, an interrupt or done(); with forInput, true as soon
  // as standard input has bytes (or its end) to read.
  bool Wait(bool forInput, Clock::time_point deadline, const std::function<bool()>& done);
  TaskQueue tasks_;
  // What PostToUiThread sets to end a wait: the system's own, defined in each system's file.
  struct WakeUp;
  std::unique_ptr<WakeUp> wakeUp_;
};

}  // namespace korvane
