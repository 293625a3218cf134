// SPDX-License-Identifier: MIT
// The built program, started the way a user starts it.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "link/uucp_lock.h"
#include "tests/support/runtime_dir.h"
#include "tests/support/sim_process.h"
#include "tests/support/spawn.h"

namespace korvane {
namespace {

// The mask of the signals that a process ignores; nothing when there is no such process.
std::optional<unsigned long long> IgnoredSignals(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("SigIgn:")) return std::stoull(line.substr(7), nullptr, 16);
  return std::nullopt;
}

// Once it runs, a save under a file-size limit fails with an error box instead of ending it.
TEST(Program, IgnoresTheFileSizeSignalFromItsStart) {
  // The program starts with the signal's default action, whatever the test runner set.
  std::signal(SIGXFSZ, SIG_DFL);
  PrivateRuntimeDir();
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const pid_t pid = Spawn(KORVANE_PROGRAM_PATH, {}, actions);
  posix_spawn_file_actions_destroy(&actions);
  ASSERT_GT(pid, 0) << KORVANE_PROGRAM_PATH;

  bool ignored = false, ended = false;
  int status = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!ignored && !ended && std::chrono::steady_clock::now() < end) {
    const auto mask = IgnoredSignals(pid);
    ignored = mask && ((*mask >> (SIGXFSZ - 1)) & 1) != 0;
    ended = waitpid(pid, &status, WNOHANG) == pid;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  EXPECT_TRUE(ignored) << "the program does not ignore SIGXFSZ";
}

// The program with COM20 open, ended by a stop signal: it closes the port as its window's
// close does, so the port's lock file goes, and it ends by that signal.
TEST(Program, ClosesItsPortCleanlyOnEachStopSignal) {
  PrivateRuntimeDir();
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SimProcess board(KORVANE_SIM_PATH, {"--com", "20"});
    const std::string lock = UucpLockPath(HolderRoots{}, board.SlavePath());
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // The stop signals start with their default action, whatever the test runner set.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int s : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&defaults, s);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    const pid_t pid = Spawn(KORVANE_PROBE_PATH, {}, actions, &attributes);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    ASSERT_GT(pid, 0) << KORVANE_PROBE_PATH;

    std::string said;
    pollfd p{out[0], POLLIN, 0};
    while (said.find('\n') == std::string::npos && poll(&p, 1, 30000) > 0) {
      char buffer[64];
      const ssize_t n = read(out[0], buffer, sizeof buffer);
      if (n <= 0) break;
      said.append(buffer, static_cast<size_t>(n));
    }
    close(out[0]);
    struct stat info {};
    const bool locked = stat(lock.c_str(), &info) == 0;
    if (said == "open\n") kill(pid, signal);
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 1000 && !ended; ++i) {
      ended = waitpid(pid, &status, WNOHANG) == pid;
      if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    ASSERT_EQ(said, "open\n") << "the probe did not open COM20";
    if (!locked) GTEST_SKIP() << "no lock file in " << HolderRoots{}.lock << " to look at";
    EXPECT_TRUE(ended) << "still running after signal " << signal;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal << " " << status;
    EXPECT_NE(stat(lock.c_str(), &info), 0) << lock << " left after signal " << signal;
  }
}

}  // namespace
}  // namespace korvane
