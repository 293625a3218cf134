// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace korvane {

// What a program left behind: its exit status (128 + the signal when a signal ended it) and
// everything it wrote to standard output and standard error.
struct ProgramResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// A program running as a child process with its standard input, output and error on pipes.
// Its input gets the given text and is then closed, unless keepInputOpen.
class ProgramRun {
 public:
  ProgramRun(const std::string& executable, const std::vector<std::string>& arguments,
             const std::string& input = "", bool keepInputOpen = false);
  ~ProgramRun();
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  // Waits until the program's standard output holds text; false past the limit.
  bool WaitForOutput(const std::string& text,
                     std::chrono::milliseconds limit = std::chrono::seconds(10));
  void Write(const std::string& text);
  void CloseInput();
  void Signal(int signal);
  // Waits for the end (killing the program past the limit) and returns what it left.
  ProgramResult Finish(std::chrono::milliseconds limit = std::chrono::seconds(30));

 private:
  void Collect(int timeoutMs);
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1, err_ = -1;
  ProgramResult result_;
};

// Runs the executable to its end (its input gets the given text) and returns what it left.
ProgramResult RunExecutable(const std::string& executable,
                            const std::vector<std::string>& arguments,
                            const std::string& input = "");

}  // namespace korvane
