// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "link/reply_lines.h"

namespace korvane::scpi {

// A frequency sweep as the SCPI commands set it up.
struct SweepPlan {
  double start;         // Hz
  double stop;          // Hz
  long points;          // both ends included
  double dwellSeconds;  // from one point to the next; 0: the pause alone
  bool logarithmic;
};

// What the parser asks of the board; `korvane-cli serve` implements it over the board link,
// one instance a connection. Every call comes on the thread that feeds the parser (the
// server's network thread) and returns at once; the server writes the lines on the board's
// own thread, in the order they were queued by all connections together, so the lines one
// message queues without waiting reach the board with none of another client's between
// them. Every callback comes on the parser's thread too, later or from inside the call that
// handed it over: the parser takes both. A callback may come after its parser is gone.
class Instrument {
 public:
  virtual ~Instrument() = default;

  // Queues a command line (without its line end) after every line queued before. The line
  // holds no CR or LF: the parser refuses a value holding one, so that it never becomes two
  // lines on the wire.
  virtual void Send(const std::string& line) = 0;
  // Queues the lines of an upload, none of another client's between them; done receives the
  // board's verdict, or Verdict::None when none came within the verdict time-out.
  virtual void Upload(std::vector<std::string> lines, std::function<void(Verdict)> done) = 0;
  // Starts the sweep; false while one runs.
  virtual bool StartSweep(const SweepPlan& plan) = 0;
  // Stops a running sweep; nothing when none runs.
  virtual void AbortSweep() = 0;
  // Calls done once every line queued so far is on the wire, its pause has passed and no
  // sweep runs.
  virtual void WhenIdle(std::function<void()> done) = 0;
  // The oldest reply line of the board not yet taken; nothing when none waits.
  virtual std::optional<std::string> TakeReply() = 0;
  // The port is open and takes writes.
  virtual bool PortWritable() = 0;
  // The port's USB serial number; empty when it has none.
  virtual std::string SerialNumber() = 0;
};

}  // namespace korvane::scpi
