// SPDX-License-Identifier: MIT
#include "tests/support/spawn.h"

#include <sys/wait.h>

#include <thread>

// Starts children with posix_spawn and polls for their end with waitpid. The wait that returns a
// status also reaps the child, so a second wait on the same pid gives nothing.
extern char** environ;

namespace korvane {

pid_t Spawn(const std::string& executable, const std::vector<std::string>& arguments,
            const posix_spawn_file_actions_t& actions, const posix_spawnattr_t* attributes) {
  std::vector<std::string> args = {executable};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers lead into args, which must not grow from here on.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, executable.c_str(), &actions, attributes, argv.data(), environ) != 0)
    return -1;
  return pid;
}

std::optional<int> WaitForExit(pid_t pid, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    // An exit with 3 gives 3; an end by SIGKILL, signal 9, gives 137.
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (done < 0 || std::chrono::steady_clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace korvane
