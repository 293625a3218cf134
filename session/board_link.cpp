// SPDX-License-Identifier: MIT
#include "session/board_link.h"

#include "base/errors.h"
#include "base/system_error.h"
#include "link/com_names.h"
#include "link/command_line.h"
#include "link/reply_lines.h"
#include "session/exit_codes.h"
#include "session/port_doctor.h"

namespace korvane {

std::string PortDevicePath(const std::string& port) {
  // A COM name that maps to nothing (its simulated board has gone) is no path either.
  return ComPortNumber(port) != 0 ? ComDevicePath(port) : port;
}

// Received bytes flow from com_ through partial_, which keeps an unfinished line between calls, to
// OnReply. The callback captures this, so the link must stay at one address while com_ can call
// it.
BoardLink::BoardLink(EventLoop& loop, std::string port, std::chrono::milliseconds pause, Pace pace)
    : loop_(loop), port_(std::move(port)), pause_(pause), pace_(pace), com_(loop) {
  com_.Resolver = PortDevicePath;
  com_.DiscardOutputOnClose = false;
  com_.OnRxChar = [this](int) {
    ReadReplyLines(com_, partial_, [this](const std::string& line) {
      // Counted before the handler is looked at, so Pace::Reply works without an OnReply and after
      // a failure.
      ++replies_;
      // A failure of the reply's handler (its output cannot be written) ends the wait and
      // is thrown from there: thrown here, it would stop the port's reception.
      if (!OnReply || replyFailure_) return;
      try {
        OnReply(line);
      } catch (const Failure& failure) {
        replyFailure_ = failure;
      }
    });
  };
}

void BoardLink::Open() {
  com_.SetPort(port_);
  try {
    com_.Open();
  } catch (const EComPort& e) {
    throw Failure(kPortFailed, "cannot open " + port_ + ": " +
                                   OpenFailureReason(port_, PortDevicePath(port_), e.Error()));
  }
}

void BoardLink::Send(const std::string& line) {
  Write(line);
  AwaitPause(Clock::now());
}

// A stop signal seen here keeps the line from being written at all. linesSent_ grows only after a
// write that succeeded, so the error text leaves out the line that failed.
void BoardLink::Write(const std::string& line) {
  CheckInterrupted();
  try {
    WriteCommandLine(com_, line);
  } catch (const EComPort& e) {
    throw Failure(kPortFailed, "writing to " + port_ + " failed after " +
                                   std::to_string(linesSent_) + " lines (" +
                                   SystemErrorText(e.Error()) +
                                   "): the board was unplugged or stopped reading; check it "
                                   "and run the command again");
  }
  ++linesSent_;
  // Taken after the write: with 4 replies counted here, the fifth ends the pause, even if it
  // answers an earlier line.
  repliesBeforeWrite_ = replies_;
}

void BoardLink::AwaitPause(Clock::time_point from) {
  Wait(from + pause_, [&] { return pace_ == Pace::Reply && replies_ != repliesBeforeWrite_; });
}

// Reception ending or a stored handler failure also ends the wait. The checks then run in a fixed
// order, so a handler's failure is reported ahead of a stop signal, and that ahead of a lost
// board.
void BoardLink::Wait(Clock::time_point deadline, const std::function<bool()>& done) {
  loop_.RunUntil(deadline, [&] { return !com_.Receiving() || replyFailure_ || (done && done()); });
  CheckReplies();
  CheckInterrupted();
  CheckPresent();
}

bool BoardLink::WaitForInput(Clock::time_point deadline) {
  const bool input =
      loop_.WaitForInput(deadline, [&] { return !com_.Receiving() || replyFailure_; });
  // The checks come before the result is returned, so a failure wins over input that is ready.
  CheckReplies();
  CheckInterrupted();
  CheckPresent();
  return input;
}

// The stored failure is never cleared, so each later wait throws it again.
void BoardLink::CheckReplies() const {
  if (replyFailure_) throw *replyFailure_;
}

void BoardLink::CheckInterrupted() const {
  if (loop_.Interrupted()) throw StopFailure(loop_.StopSignal());
}

void BoardLink::CheckPresent() const {
  if (!com_.Receiving())
    throw Failure(kPortFailed, "the board on " + port_ +
                                   " went away (unplugged?); plug it in and run the command "
                                   "again");
}

}  // namespace korvane
