// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "app/main_form.h"
#include "tests/cli/cli_fixture.h"
#include "tests/support/runtime_dir.h"
#include "tests/support/spawn.h"
#include "waveform/waveform_lines.h"

namespace korvane {
namespace {

// What the board must receive for an upload of these samples with a table of bits.
std::string UploadBytes(int bits, const std::vector<std::string>& samples) {
  std::string data, verify;
  for (const std::string& s : samples) {
    data += "DA=" + s + "\r";
    verify += "VF=" + s + "\r";
  }
  return "USER_WAVE_WIDTH=" + std::to_string(bits) + "\rUSER_WAVE_START\r" + data +
         "USER_WAVE_VERIFY\r" + verify + "USER_WAVE_STOP\r";
}

class CliUpload : public CliTest {
 protected:
  std::string File(const std::string& name, const std::string& bytes) {
    const std::string path = PrivateRuntimeDir() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
};

TEST_F(CliUpload, TheDesignListGoesOutLineByLineAndVerifies) {
  StartBoard(5);
  const std::string text = DesignWaveformText();
  const std::vector<std::string> design = WaveformLines(text);
  ASSERT_EQ(design.size(), 128u);

  const ProgramResult upload = OnBoard({"upload", File("design.csv", text)});
  EXPECT_EQ(upload.exitCode, 0) << upload.err;
  EXPECT_EQ(upload.out, "Data Verify : ok\n") << "no progress bar off a terminal";
  // The board's answers to the width, start and verify lines: no verdict, so on stderr.
  EXPECT_EQ(upload.err, "OK\nOK\nOK\n");
  // 128 lines take the smallest table that holds them: 7 bits.
  const std::string expected = UploadBytes(7, design);
  EXPECT_EQ(Wire(expected), expected);
}

TEST_F(CliUpload, OneLineWithLeadingZerosFromAFileOfBareLineFeeds) {
  StartBoard(6);
  const ProgramResult upload = OnBoard({"upload", File("one.csv", "0099\n"), "--width", "3"});
  EXPECT_EQ(upload.exitCode, 0) << upload.err;
  const std::string expected = UploadBytes(3, {"0099"});
  EXPECT_EQ(Wire(expected), expected);
}

TEST_F(CliUpload, OnATerminalAProgressBarCountsTheLinesSentOnStandardError) {
  StartBoard(9);
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  const std::string out = PrivateRuntimeDir() + "/upload.out";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, slave, STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const pid_t pid = Spawn(
      KORVANE_CLI_PATH,
      {"--port", board->SlavePath(), "--pause", "1", "upload", File("two.csv", "1\n2\n")}, actions);
  posix_spawn_file_actions_destroy(&actions);
  close(slave);
  ASSERT_GT(pid, 0);
  std::string screen;
  char buffer[4096];
  for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) screen.append(buffer, n);
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0) << screen;
  EXPECT_NE(screen.find("\r8/8  100%  0:00 left"), std::string::npos) << screen;
  EXPECT_NE(screen.find("\r1/8   12%"), std::string::npos) << screen;
  EXPECT_EQ(screen.substr(screen.size() - 2), "\r\n") << "the bar's line ended";
  // The board's answers to the width, start and verify lines each take the bar's place on
  // a line of their own, never glued to a picture of it.
  size_t answers = 0;
  for (size_t at = screen.find("OK"); at != std::string::npos; at = screen.find("OK", at + 1)) {
    ++answers;
    EXPECT_TRUE(at == 0 || screen[at - 1] == '\r' || screen[at - 1] == '\n') << screen;
  }
  EXPECT_EQ(answers, 3u) << screen;
  std::ifstream printed(out);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(printed), {}), "Data Verify : ok\n")
      << "standard output holds the verdict alone";
}

TEST_F(CliUpload, AFileThatFailsExitsOneBeforeThePortIsTouched) {
  StartBoard(7);
  struct Case {
    std::string bytes;
    std::vector<std::string> options;
    std::string verdict;
  };
  const Case cases[] = {
      {"1\r\n2\r\nx\r\n", {}, "Error : wrong char, line=2"},
      {"", {}, "Error : Waveform empty"},
      {"1\n2\n3\n", {"--width", "1"}, "Error : too many items"},
      {"4096\n", {}, "Error : wrong value, line=0"},
      {"1\n\n\n", {}, "Error : item empty, line=1"},
      {"\xEF\xBB\xBF"
       "1\n",
       {},
       "Error : wrong char, line=0"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"upload", File("bad.csv", c.bytes)};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const ProgramResult upload = OnBoard(arguments);
    EXPECT_EQ(upload.exitCode, 1) << c.verdict;
    EXPECT_NE(upload.err.find(c.verdict), std::string::npos) << upload.err;
    EXPECT_TRUE(OneLine(upload.err));
  }
  const ProgramResult missing = OnBoard({"upload", PrivateRuntimeDir() + "/none.csv"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("No such file"), std::string::npos) << missing.err;
  EXPECT_TRUE(OneLine(missing.err));
  // Not even opened: the port stays free for the marker, and nothing came before it.
  EXPECT_EQ(WireBeforeMark(), "");
}

TEST_F(CliUpload, TheBoardsVerdictIsTheExitCode) {
  struct Case {
    std::vector<std::string> boardOptions;
    std::string pace;     // reply: the next line waits for the board's answer to the last
    std::string timeout;  // a verdict ends the wait at once
    int exitCode;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {{"--verify-fail"}, "time", "10", 3, "Data Verify : error\n", ""},
      {{"--silent"}, "time", "0.2", 4, "", "no verdict from the board within 0.2 s"},
      // A verdict before the upload's lines are all out is told and decides nothing. Paced
      // by reply, the early one is in before the next line goes, however slow the board.
      {{"--early-verdict", "--verify-fail"},
       "reply",
       "10",
       3,
       "Data Verify : error\n",
       "korvane-cli: the board answered VERIFY=OK before the upload's last line went out; that "
       "is not the verdict\n"},
      {{"--early-verdict"},
       "reply",
       "10",
       0,
       "Data Verify : ok\n",
       "VERIFY=OK before the upload's"},
  };
  int com = 8;
  for (const Case& c : cases) {
    StartBoard(com++, c.boardOptions);
    // The pause is the longest wait for an answer; the data lines have none.
    const ProgramResult upload =
        Cli({"--port", board->SlavePath(), "--pause", c.pace == "reply" ? "1000" : "1", "--pace",
             c.pace, "upload", File("w.csv", "1\n2\n"), "--timeout", c.timeout});
    EXPECT_EQ(upload.exitCode, c.exitCode);
    EXPECT_EQ(upload.out, c.out);
    EXPECT_NE(upload.err.find(c.err), std::string::npos) << upload.err;
    EXPECT_EQ(Wire(UploadBytes(1, {"1", "2"})), UploadBytes(1, {"1", "2"}));
  }
}

TEST_F(CliUpload, AnInterruptedUploadSaysHowFarItGotAndThatTheTableIsPartial) {
  StartBoard(11);
  std::string values;
  for (int i = 0; i < 500; ++i) values += "7\n";
  ProgramRun upload(KORVANE_CLI_PATH, {"--port", board->SlavePath(), "--pause", "5", "upload",
                                       File("long.csv", values)});
  ASSERT_NE(Wire("USER_WAVE_WIDTH=9\rUSER_WAVE_START\rDA=7\rDA=7\r").size(), 0u);
  upload.Signal(SIGTERM);
  const ProgramResult stopped = upload.Finish(std::chrono::seconds(5));
  EXPECT_EQ(stopped.exitCode, 143);
  // The board's answers to the first lines come before, on standard error too.
  const std::string last = stopped.err.substr(stopped.err.rfind('\n', stopped.err.size() - 2) + 1);
  EXPECT_TRUE(testing::internal::RE::FullMatch(
      last,
      testing::internal::RE("korvane-cli: terminated \\(SIGTERM\\) after [0-9]+ of 1004 lines: "
                            "the board holds a partial table; upload again\n")))
      << stopped.err;
  EXPECT_EQ(stopped.out, "");
}

TEST_F(CliUpload, AnUnpluggedBoardGivesOneClearError) {
  StartBoard(10, {"--unplug-after", "20"});
  const ProgramResult upload = OnBoard({"upload", File("d.csv", DesignWaveformText())});
  EXPECT_EQ(upload.exitCode, 5);
  // The answers to the lines before the unplug, then the one error line.
  std::string error = upload.err;
  while (error.starts_with("OK\n")) error.erase(0, 3);
  EXPECT_TRUE(OneLine(error));
  EXPECT_NE(upload.err.find("unplugged"), std::string::npos) << upload.err;
  EXPECT_EQ(upload.out, "");
}

}  // namespace
}  // namespace korvane
