// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "tests/cli/cli_fixture.h"
#include "tests/support/pty_peer.h"
#include "tests/support/runtime_dir.h"

namespace korvane {
namespace {

TEST(CliConsole, FramesTheReplyStreamAsTheWindowDoes) {
  PtyPeer peer;
  const std::string log = PrivateRuntimeDir() + "/console.log";
  ProgramRun console(KORVANE_CLI_PATH,
                     {"--port", peer.SlavePath(), "--pause", "1", "console", "--log", log}, "",
                     true);
  console.Write("HELP\n\n SET_AMP=1 \r\n");
  EXPECT_EQ(peer.ReadExactly(17), "HELP\r SET_AMP=1 \r") << "typed lines as typed";
  // A verdict split by a line feed, bytes outside the printable range, empty lines, lines
  // ended by CR LF and by CR alone.
  peer.Write(
      "VERIFY=\nOK\r\na\x01\x7f\xe4"
      "b\r\r\rVERIFY=ERR\r"
      "VERIFY=ok\r\n");
  ASSERT_TRUE(console.WaitForOutput("VERIFY=ok\n"));
  // Half a line, then its end in a later piece.
  peer.Write("LIN");
  peer.Write("E=1\r");
  ASSERT_TRUE(console.WaitForOutput("LINE=1\n"));
  console.CloseInput();
  const ProgramResult ended = console.Finish(std::chrono::seconds(5));
  EXPECT_EQ(ended.exitCode, 0) << ended.err;
  EXPECT_EQ(ended.out,
            "VERIFY=OK    <- Data Verify : ok\n"
            "ab\n"
            "VERIFY=ERR    <- Data Verify : error\n"
            "VERIFY=ok\n"
            "LINE=1\n");
  std::ifstream file(log);
  std::ostringstream logged;
  logged << file.rdbuf();
  EXPECT_EQ(logged.str(),
            "> HELP\n"
            ">  SET_AMP=1 \n"
            "< VERIFY=OK    <- Data Verify : ok\n"
            "< ab\n"
            "< VERIFY=ERR    <- Data Verify : error\n"
            "< VERIFY=ok\n"
            "< LINE=1\n");
}

TEST_F(CliTest, ConsoleTalksToTheBoardAndStampsReplies) {
  StartBoard(14);
  // Pauses long enough for the answers to come while the lines go out.
  const ProgramResult console =
      Cli({"--port", board->SlavePath(), "--pause", "100", "console", "--timestamps"},
          "SET_WAVE=1\nSET_WAVE=7");
  EXPECT_EQ(console.exitCode, 0) << console.err;
  EXPECT_EQ(Wire("SET_WAVE=1\rSET_WAVE=7\r"), "SET_WAVE=1\rSET_WAVE=7\r")
      << "a last line without its line break is sent too";
  // hh:mm:ss.mmm, two blanks, the line.
  EXPECT_TRUE(testing::internal::RE::FullMatch(
      console.out, testing::internal::RE("[0-9:.]{12}  OK\n[0-9:.]{12}  ERR\n")))
      << console.out;
}

TEST_F(CliTest, ConsoleRefusesATypedLineBeyondTheBoundAndGoesOn) {
  StartBoard(15);
  // A megabyte without a line end, then a line that goes out.
  const ProgramResult console =
      OnBoard({"console"}, std::string(1 << 20, 'A') + "\nHELP\n" + std::string(4097, 'B'));
  EXPECT_EQ(console.exitCode, 2);
  EXPECT_EQ(console.err,
            "korvane-cli: a typed line longer than 4096 characters is not sent\n"
            "korvane-cli: a typed line longer than 4096 characters is not sent\n");
  const std::string before = WireBeforeMark();
  EXPECT_EQ(before, "HELP\r");
  // The longest line that goes out.
  const std::string longest(4096, 'C');
  EXPECT_EQ(OnBoard({"console"}, longest + "\r\n").exitCode, 0);
  const std::string expected = before + "MARK-5\r" + longest + "\r";
  EXPECT_EQ(Wire(expected), expected);
}

TEST_F(CliTest, ConsoleWithAClosedStandardInputEndsAtOnce) {
  StartBoard(16);
  const int out = open("/dev/null", O_WRONLY | O_CLOEXEC);
  const auto start = std::chrono::steady_clock::now();
  const ProgramResult console =
      CliOn({"--port", board->SlavePath(), "--pause", "1", "console"}, kClosed, out);
  close(out);
  EXPECT_EQ(console.exitCode, 0) << console.err;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(WireBeforeMark(), "");
}

TEST_F(CliTest, ConsoleLogsToARegularFileOnly) {
  StartBoard(18);
  PtyPeer other;  // another board's port: the session must never go there, nor open it
  const int opens = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(inotify_add_watch(opens, other.SlavePath().c_str(), IN_OPEN), 0);
  const std::string fifo = PrivateRuntimeDir() + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& log : {other.SlavePath(), fifo, std::string("/dev/null")}) {
    const ProgramResult console = OnBoard({"console", "--log", log}, "HELP\n");
    EXPECT_EQ(console.exitCode, 2) << log;
    EXPECT_EQ(console.err,
              "korvane-cli: the log " + log + " is not a regular file; name a file for --log\n");
  }
  EXPECT_EQ(WireBeforeMark(), "") << "refused before the port was opened";
  alignas(inotify_event) char event[4096];
  EXPECT_LT(read(opens, event, sizeof event), 0) << "the other board's port was opened";
  close(opens);
}

}  // namespace
}  // namespace korvane
