// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "link/com_port.h"
#include "session/event_loop.h"
#include "session/exit_codes.h"

namespace korvane {

// The device a --port text names: COM1..COM20 through the program's mapping (none, "", for
// a name that leads nowhere), anything else taken as a device path.
std::string PortDevicePath(const std::string& port);

// How the link paces its lines: a pause of a fixed time after each (as the window does), or
// until the board's next reply line, the pause the longest wait, for boards that answer
// every line.
enum class Pace { Time, Reply };

// The board on one port: opened exclusively as the window opens it, command lines written as
// the window writes them, each followed by its pause, and the board's replies framed into
// lines while the program waits.
class BoardLink {
 public:
  BoardLink(EventLoop& loop, std::string port, std::chrono::milliseconds pause,
            Pace pace = Pace::Time);

  // Throws Failure (kPortFailed) with the reason when the port cannot be opened.
  void Open();
  // Writes the line and its line end, then waits its pause. Throws Failure (kPortFailed)
  // when a write fails and StopFailure on a stop signal.
  void Send(const std::string& line);
  // The two halves of Send, for a schedule of its own: the write, and the pause after it,
  // counted from the given time (by Pace::Reply ending as soon as a reply line has come
  // since the write).
  void Write(const std::string& line);
  void AwaitPause(Clock::time_point from);
  // Lets replies come until the deadline or until done() holds; throws Failure
  // StopFailure on a stop signal and Failure (kPortFailed) when the board goes away.
  void Wait(Clock::time_point deadline, const std::function<bool()>& done = {});
  // The same, ending early with true when standard input has bytes to read.
  bool WaitForInput(Clock::time_point deadline);

  // Each finished reply line, in arrival order. A Failure it throws ends the wait it came
  // in, thrown from there.
  std::function<void(const std::string& line)> OnReply;
  const std::string& Port() const { return port_; }
  // Command lines written so far.
  long LinesSent() const { return linesSent_; }

 private:
  void CheckReplies() const;
  void CheckInterrupted() const;
  void CheckPresent() const;
  EventLoop& loop_;
  std::string port_;
  std::chrono::milliseconds pause_;
  Pace pace_;
  long replies_ = 0;  // reply lines received so far
  long repliesBeforeWrite_ = 0;
  TComPortN com_;
  std::string partial_;
  long linesSent_ = 0;
  std::optional<Failure> replyFailure_;
};

}  // namespace korvane
