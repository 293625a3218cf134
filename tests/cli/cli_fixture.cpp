// SPDX-License-Identifier: MIT
#include "tests/cli/cli_fixture.h"

#include "tests/support/runtime_dir.h"
#include "tests/support/spawn.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace korvane {

namespace {

// Runs korvane-cli and the simulated board as child processes and gives tests the bytes the board
// received. SetUp picks the record file, StartBoard passes its path to the board, and the wire
// methods poll that file through this reader. OnBoard and WireBeforeMark dereference the board, so
// StartBoard has to come before them.
std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

void CliTest::SetUp() {
  recordPath = PrivateRuntimeDir() + "/wire";
}

void CliTest::StartBoard(int com, std::vector<std::string> options) {
  options.insert(options.begin(), {"--com", std::to_string(com), "--record", recordPath});
  // The new process object is built before the assignment destroys the previous one, so a test
  // that starts a second board needs another COM number.
  board = std::make_unique<SimProcess>(KORVANE_SIM_PATH, options);
}

ProgramResult CliTest::Cli(const std::vector<std::string>& arguments, const std::string& input) {
  return RunExecutable(KORVANE_CLI_PATH, arguments, input);
}

ProgramResult CliTest::OnBoard(const std::vector<std::string>& arguments,
                               const std::string& input) {
  std::vector<std::string> all = {"--port", board->SlavePath(), "--pause", "1"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return Cli(all, input);
}

std::string CliTest::Wire(const std::string& expected) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  std::string wire = ReadAll(recordPath);
  // Only the size is awaited, not the content: wrong or surplus bytes are returned as they are,
  // for the caller's comparison to show.
  while (wire.size() < expected.size() && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    wire = ReadAll(recordPath);
  }
  return wire;
}

std::string CliTest::WireBeforeMark() {
  const std::string before = ReadAll(recordPath);
  // The record's size makes each marker distinct, since earlier markers have lengthened the
  // record: after "HELP\r" the marker is MARK-5.
  const std::string mark = "MARK-" + std::to_string(before.size());
  const ProgramResult sent = OnBoard({"send", mark});
  EXPECT_EQ(sent.exitCode, 0) << sent.err;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  std::string wire = ReadAll(recordPath);
  while (wire.find(mark + "\r") == std::string::npos && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    wire = ReadAll(recordPath);
  }
  const size_t at = wire.rfind(mark + "\r");
  EXPECT_NE(at, std::string::npos) << "the marker never arrived";
  // Markers of earlier calls stay in the returned text, so a later comparison has to include them.
  return at == std::string::npos ? wire : wire.substr(0, at);
}

ProgramResult CliOn(const std::vector<std::string>& arguments, int in, int out) {
  int err[2];
  if (pipe2(err, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const int fds[] = {in, out};
  for (int n = 0; n < 2; ++n) {
    if (fds[n] == kClosed)
      posix_spawn_file_actions_addclose(&actions, n);
    else
      posix_spawn_file_actions_adddup2(&actions, fds[n], n);
  }
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  const pid_t pid = Spawn(KORVANE_CLI_PATH, arguments, actions);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must be closed before the loop, or the read would never reach end of
  // file. Reading comes before waitpid so that a child filling the pipe cannot block forever.
  close(err[1]);
  ProgramResult result;
  char buffer[4096];
  for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;) result.err.append(buffer, n);
  close(err[0]);
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid)
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

testing::AssertionResult OneLine(const std::string& text) {
  // The first line break must also be the last character; empty text is ruled out before back() is
  // called.
  if (text.empty() || text.back() != '\n' || text.find('\n') != text.size() - 1)
    return testing::AssertionFailure() << "not one line: \"" << text << "\"";
  return testing::AssertionSuccess();
}

testing::AssertionResult MatchesSchema(const std::string& json, const std::string& schema) {
  const ProgramResult check =
      RunExecutable(KORVANE_JSON_SCHEMA_CHECK,
                    {std::string(KORVANE_CLI_SCHEMA_DIR) + "/" + schema + ".schema.json"}, json);
  if (check.exitCode != 0)
    return testing::AssertionFailure()
           << "against " << schema << ": " << check.out << check.err << "in " << json;
  return testing::AssertionSuccess();
}

}  // namespace korvane
