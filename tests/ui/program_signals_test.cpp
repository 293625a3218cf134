// SPDX-License-Identifier: MIT
// The built program, started the way a user starts it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/runtime_dir.h"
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

}  // namespace
}  // namespace korvane
