// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

// korvane-sim running as a child process, registering its port in this run's private
// runtime directory (PrivateRuntimeDir). The constructor returns once the board has
// registered its port and printed the path of its terminal end.
class SimProcess {
 public:
  // A board that a test freezes needs a process group of its own: when the group it shares
  // with the test loses its last link to a parent outside it (the shell that started the run
  // ends), the kernel sends SIGHUP and SIGCONT to the group if a member is stopped, and the
  // board ends on SIGHUP. The board's own group keeps that link, its parent the test.
  enum class Group { Shared, Own };
  SimProcess(const std::string& executable, const std::vector<std::string>& arguments,
             Group group = Group::Shared);
  ~SimProcess();
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  const std::string& SlavePath() const { return slavePath_; }
  pid_t Pid() const { return pid_; }
  // Sends the signal and waits for the exit; the exit status, or nothing past the limit.
  std::optional<int> Stop(int signal, std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Sends the signal and returns at once: SIGSTOP and SIGCONT freeze and thaw a board started
  // in a group of its own.
  void Signal(int signal);
  // Waits for the board to end on its own; the exit status, or nothing past the limit.
  std::optional<int> WaitExit(std::chrono::milliseconds limit = std::chrono::seconds(10));

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  std::string slavePath_;
};

}  // namespace korvane
