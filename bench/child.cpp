// SPDX-License-Identifier: MIT
#include "bench/child.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "bench/clock.h"
#include "bench/proc.h"

// Spawns a child with its standard output on a pipe, then loops until that pipe ends, gathering
// output, sampling peak memory and enforcing both limits. The child is reaped only after the loop,
// so its process id stays its own while it is sampled or killed.
extern char** environ;

namespace korvane::bench {

namespace {

// This process's environment with the platform's QT_QPA_PLATFORM.
std::vector<std::string> Environment(const Platform& platform) {
  std::vector<std::string> env;
  // An inherited setting is left out, so the child finds just the one appended below.
  for (char** e = environ; *e != nullptr; ++e)
    if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0) env.emplace_back(*e);
  env.push_back(std::string("QT_QPA_PLATFORM=") + platform.qpa);
  return env;
}

// The pointers lead into the strings, which must outlive the spawn call unchanged; the null ends
// the list.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

ChildRun RunChild(const std::vector<std::string>& argv, const Platform& platform,
                  double limitSeconds, long limitKiB) {
  ChildRun run;
  int out[2];
  if (pipe(out) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> args = argv, env = Environment(platform);
  pid_t pid = -1;
  const double start = Now();
  const int rc = posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, Pointers(args).data(),
                              Pointers(env).data());
  posix_spawn_file_actions_destroy(&actions);
  // While this process held the write end, read would never report the end of the pipe.
  close(out[1]);
  const std::string id = std::to_string(pid);
  char buffer[4096];
  for (bool open = rc == 0; open;) {
    pollfd p{out[0], POLLIN, 0};
    // Waking after 20 ms keeps the limits checked even when the child prints nothing.
    if (poll(&p, 1, 20) > 0) {
      const ssize_t n = read(out[0], buffer, sizeof buffer);
      if (n > 0) run.output.append(buffer, static_cast<size_t>(n));
      open = n > 0 || (n < 0 && errno == EINTR);
    }
    const long peak = StatusKiB(id, "VmHWM:");
    if (peak > run.peakKiB) run.peakKiB = peak;
    // After the kill the loop still drains the pipe; stopped keeps the signal from being sent
    // twice.
    if (open && !run.stopped && (Now() - start > limitSeconds || peak > limitKiB)) {
      kill(pid, SIGKILL);
      run.stopped = true;
    }
  }
  close(out[0]);
  int status = 0;
  // A failed spawn leaves no child to wait for.
  if (rc == 0) waitpid(pid, &status, 0);
  run.seconds = Now() - start;
  return run;
}

}  // namespace korvane::bench
