// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>
#include <string>

namespace korvane {

// What korvane-cli's exit status says; the man page lists the same.
enum ExitCode : int {
  kSuccess = 0,
  kCheckFailed = 1,
  kUsage = 2,
  kVerifyError = 3,
  kNoVerdict = 4,
  kPortFailed = 5,
  kOutputFailed = 6,
  kReplyMatched = 7,
  // Ended by a stop signal: 128 + its number, as a shell reports a program it ended.
  kHungUp = 129,
  kInterrupted = 130,
  kTerminated = 143,
  // The reader of standard output went away (a pipe closed early): the status a program
  // ended by SIGPIPE leaves in the shell, and no message.
  kBrokenPipe = 141,
};

// The exit codes as --help shows them.
inline constexpr const char* kExitCodesHelp =
    "Exit codes:\n"
    "  0    success\n"
    "  1    the waveform file cannot be read or fails the check\n"
    "  2    a usage error, or a setting whose text a length rule refuses\n"
    "  3    the board reports a verify error (Data Verify : error)\n"
    "  4    no verdict from the board within --timeout\n"
    "  5    the port cannot be opened or written (the reason is printed)\n"
    "  6    the output (standard output, standard error, an output or log file) could not\n"
    "       be written\n"
    "  7    a reply line of the board matches --fail-on\n"
    "  129  hung up (SIGHUP)\n"
    "  130  interrupted (Ctrl+C, SIGINT)\n"
    "  143  terminated (SIGTERM)\n"
    "  141  standard output was closed by its reader (a pipe closed early)\n";

// A failure that ends the program: its one-line message (what failed and what to do) and
// the exit code that goes with it.
class Failure : public std::runtime_error {
 public:
  Failure(ExitCode code, const std::string& message) : std::runtime_error(message), code_(code) {}
  ExitCode Code() const { return code_; }

 private:
  ExitCode code_;
};

// What a command ends with when a stop signal came (signal 1, 2 or 15): its exit code and
// what happened. A command stops after the line being sent, never inside one.
inline Failure StopFailure(int signal) {
  switch (128 + signal) {
    case kHungUp:
      return Failure(kHungUp, "hung up (SIGHUP)");
    case kTerminated:
      return Failure(kTerminated, "terminated (SIGTERM)");
    default:
      return Failure(kInterrupted, "interrupted");
  }
}

}  // namespace korvane
