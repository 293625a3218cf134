// SPDX-License-Identifier: MIT
// The built program, started the way a user starts it.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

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
  std::string runtime = (std::filesystem::temp_directory_path() / "korvane-program-XXXXXX");
  ASSERT_NE(mkdtemp(runtime.data()), nullptr);
  std::vector<std::string> variables = {"XDG_RUNTIME_DIR=" + runtime, "QT_QPA_PLATFORM=offscreen"};
  for (char** v = environ; *v != nullptr; ++v) {
    const std::string variable = *v;
    if (!variable.starts_with("XDG_RUNTIME_DIR=") && !variable.starts_with("QT_QPA_PLATFORM="))
      variables.push_back(variable);
  }
  std::vector<char*> env;
  for (std::string& variable : variables) env.push_back(variable.data());
  env.push_back(nullptr);
  std::string program = KORVANE_PROGRAM_PATH;
  char* argv[] = {program.data(), nullptr};

  // The program starts with the signal's default action, whatever the test runner set.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int started = posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv, env.data());
  posix_spawnattr_destroy(&attributes);
  ASSERT_EQ(started, 0) << program;

  bool ignored = false;
  int status = 0;
  bool ended = false;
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
  std::filesystem::remove_all(runtime);
  EXPECT_TRUE(ignored) << "the program does not ignore SIGXFSZ";
}

}  // namespace
}  // namespace korvane
