// SPDX-License-Identifier: MIT
#include "tests/support/sim_process.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <thread>

#include "tests/support/runtime_dir.h"
#include "tests/support/spawn.h"

namespace korvane {

// Starts the board with its standard output on a pipe and reads that pipe until the first newline;
// the text before it becomes slavePath_. From then on pid_ stands for a child not yet reaped: Stop
// is Signal followed by WaitExit, and WaitExit sets pid_ to -1 once it has a status. After that,
// signals and waits do nothing, so the destructor can run whether or not a test has already
// stopped the board.
SimProcess::SimProcess(const std::string& executable, const std::vector<std::string>& arguments,
                       Group group) {
  // Must come before the spawn, because the child gets the environment as it is at that moment.
  PrivateRuntimeDir();
  int pipeFds[2];
  if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // File actions run in the order added, so the copy to standard output has to precede the closing
  // of the original descriptor.
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (group == Group::Own) {
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group whose id is the child's own pid.
    posix_spawnattr_setpgroup(&attributes, 0);
  }
  pid_ = Spawn(executable, arguments, actions, &attributes);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // With the write end still open here, a board that ends early would not show as end of file, and
  // the loop below would run to its limit.
  close(pipeFds[1]);
  output_ = pipeFds[0];
  if (pid_ < 0) throw std::runtime_error("cannot start " + executable);
  // The first line, within a generous limit.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::string line;
  while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
    pollfd p{output_, POLLIN, 0};
    // The short poll lets the loop look at its deadline about every 100 ms while the board is
    // silent.
    if (poll(&p, 1, 100) <= 0) continue;
    char buffer[256];
    const ssize_t n = read(output_, buffer, sizeof buffer);
    if (n <= 0) break;
    line.append(buffer, static_cast<size_t>(n));
  }
  if (line.find('\n') == std::string::npos) {
    // A constructor that throws gets no destructor call, so the child is ended and reaped here.
    Stop(SIGKILL);
    throw std::runtime_error("korvane-sim printed no path");
  }
  slavePath_ = line.substr(0, line.find('\n'));
}

SimProcess::~SimProcess() {
  // A stop request first, so the board removes its port name.
  if (!Stop(SIGTERM)) Stop(SIGKILL);
  if (output_ >= 0) close(output_);
}

std::optional<int> SimProcess::WaitExit(std::chrono::milliseconds limit) {
  if (pid_ < 0) return std::nullopt;
  const std::optional<int> status = WaitForExit(pid_, limit);
  // The system may give a reaped pid to another process, which a later Signal must not reach.
  if (status) pid_ = -1;
  return status;
}

void SimProcess::Signal(int signal) {
  if (pid_ >= 0) kill(pid_, signal);
}

std::optional<int> SimProcess::Stop(int signal, std::chrono::milliseconds limit) {
  if (pid_ < 0) return std::nullopt;
  Signal(signal);
  return WaitExit(limit);
}

}  // namespace korvane
