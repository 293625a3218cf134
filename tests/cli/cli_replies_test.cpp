// SPDX-License-Identifier: MIT
#include <fstream>

#include "tests/cli/cli_fixture.h"
#include "tests/support/pty_peer.h"
#include "tests/support/runtime_dir.h"

namespace korvane {
namespace {

// What the sim's --garbage answer leaves once its control bytes and bytes above 126 are
// dropped.
constexpr const char* kGarbageLine = "[2J~no#reply";

// One run against a board of its own. The expected output is the whole of standard output; what
// standard error must hold follows from the exit status.
struct ReplyCase {
  std::vector<std::string> board;  // korvane-sim's options
  std::vector<std::string> arguments;
  int exitCode;
  std::string out;
};

// Covers how printing and judging replies combine: a match gives status 7 and one line on standard
// error, while silence or replies that do not match give 0 and leave standard error empty.
TEST_F(CliTest, RepliesAndFailOnWithBoardsThatAnswerAnswerNothingAndAnswerGarbage) {
  const std::string garbage = std::string(kGarbageLine) + "\n";
  // Some cases rest on fine points. An empty pattern matches any line, yet a silent board gives 0
  // because there is no line to judge. "[^ -~]" finds nothing in the garbage because the bytes it
  // looks for are dropped first. The sweep of 50 steps prints a single garbage line, since the
  // first match ends it, and that line is shown even without --replies.
  const ReplyCase cases[] = {
      // Without --replies, nothing is printed: the default waits for no answer.
      {{}, {"set", "--wave", "9"}, 0, ""},
      {{}, {"set", "--wave", "1", "--freq", "100.0", "--replies", "0.5"}, 0, "OK\nOK\n"},
      {{}, {"set", "--wave", "9", "--fail-on", "^ERR$", "--replies", "5"}, 7, "ERR\n"},
      {{}, {"set", "--wave", "1", "--replies", "0.5", "--fail-on", "^ERR$"}, 0, "OK\n"},
      {{},
       {"send", "SET_WAVE=2", "SET_WAVE=9", "--replies", "0.5", "--fail-on", "E.R"},
       7,
       "OK\nERR\n"},
      {{}, {"send", "SET_WAVE=2", "--listen", "0.5"}, 0, "OK\n"},
      {{},
       {"sweep", "100", "102", "--steps", "3", "--replies", "0.5", "--fail-on", "ERR"},
       0,
       "OK\nOK\nOK\n"},
      {{"--silent"}, {"set", "--wave", "1", "--replies", "0.3", "--fail-on", ""}, 0, ""},
      {{"--silent"}, {"sweep", "100", "101", "--steps", "2", "--fail-on", "."}, 0, ""},
      {{"--silent"}, {"send", "HELP", "--replies", "0.3"}, 0, ""},
      {{"--garbage"}, {"send", "HELP", "--replies", "0.5"}, 0, garbage},
      {{"--garbage"},
       {"set", "--wave", "1", "--replies", "0.5", "--fail-on", "ERR|OK"},
       0,
       garbage},
      {{"--garbage"}, {"sweep", "100", "200", "--steps", "50", "--fail-on", "no#r"}, 7, garbage},
      {{"--garbage"}, {"send", "X", "--fail-on", "[^ -~]"}, 0, ""},
  };
  // Each case gets a COM number of its own, COM1 to COM14, so no case reuses the port name of the
  // one before.
  int com = 1;
  for (const ReplyCase& c : cases) {
    const std::string what = testing::PrintToString(c.board) + testing::PrintToString(c.arguments);
    StartBoard(com++, c.board);
    const ProgramResult run = OnBoard(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << what << run.err;
    EXPECT_EQ(run.out, c.out) << what;
    // The message has to name the option, so that status 7 can be traced to the pattern.
    if (c.exitCode == 7) {
      EXPECT_TRUE(OneLine(run.err)) << what;
      EXPECT_NE(run.err.find("matches --fail-on"), std::string::npos) << run.err;
    } else {
      EXPECT_EQ(run.err, "") << what;
    }
  }
}

TEST_F(CliTest, AMatchEndsTheCommandAtOnce) {
  // The sweep stops at its first point's answer, not 200 points later; the wait for late
  // replies ends at the match, not after 60 s.
  StartBoard(2, {"--garbage"});
  // "reply" is part of the garbage line, so the answer to the first point already matches.
  const ProgramResult sweep = Cli({"--port", board->SlavePath(), "--pause", "20", "sweep", "100",
                                   "300", "--steps", "200", "--fail-on", "reply"});
  EXPECT_EQ(sweep.exitCode, 7) << sweep.err;
  const std::string wire = WireBeforeMark();
  EXPECT_GE(wire.size(), 1u);
  // Some lines may go out before the first answer is read, so the bound is loose: 20 lines of 16
  // bytes are 320 bytes, where the full sweep would be 200 lines and 3200 bytes.
  EXPECT_LT(wire.size(), 20 * std::string("SET_FRQ=100.000\r").size()) << wire;

  StartBoard(3);
  const ProgramResult send =
      OnBoard({"send", "SET_WAVE=9", "--replies", "60", "--fail-on", "ERR", "--json"});
  EXPECT_EQ(send.exitCode, 7) << send.err;
  EXPECT_NE(send.out.find("\"exit_code\":7"), std::string::npos) << send.out;
  const size_t elapsed = send.out.find("\"elapsed\":");
  ASSERT_NE(elapsed, std::string::npos) << send.out;
  // The key with its quotes and colon is 10 characters long, so the number starts at elapsed + 10,
  // and stod stops at the first character after it. The limit of 30 s is half the wait asked for,
  // which leaves room for a slow machine.
  EXPECT_LT(std::stod(send.out.substr(elapsed + 10)), 30.0) << send.out;
}

TEST_F(CliTest, AFailOnThatIsNoPatternIsAUsageErrorAndSendsNothing) {
  StartBoard(4);
  // An unclosed group, a repeat whose lower bound exceeds its upper one, and a range that runs
  // backwards.
  for (const char* pattern : {"(", "a{2,1}", "[z-a]"}) {
    const ProgramResult run = OnBoard({"send", "HELP", "--fail-on", pattern});
    EXPECT_EQ(run.exitCode, 2) << pattern;
    EXPECT_TRUE(OneLine(run.err)) << run.err;
    EXPECT_NE(run.err.find("not an extended regular expression"), std::string::npos) << run.err;
  }
  // One look after the loop covers all the runs: had any of them sent HELP before refusing its
  // pattern, it would show here.
  EXPECT_EQ(WireBeforeMark(), "");
}

TEST_F(CliTest, AFailOnPatternJudgesALongReplyLineInBoundedTime) {
  // Matched by backtracking, a+a+b takes hours on 2000 a's, and nothing, not even SIGTERM,
  // ends the command meanwhile; grep -E judges it at once.
  PtyPeer peer;
  // The command runs alongside the test, which plays the board itself on the other end of the
  // terminal.
  ProgramRun run(KORVANE_CLI_PATH, {"--port", peer.SlavePath(), "--pause", "1", "send", "X",
                                    "--replies", "1", "--fail-on", "a+a+b"});
  // Waiting for the command's line first makes sure that the long line arrives as its reply.
  EXPECT_EQ(peer.ReadExactly(2), "X\r");
  // There is no b in the line, so the pattern cannot match and the command has to end with 0.
  peer.Write(std::string(2000, 'a') + "\r\n");
  // The replies are awaited for 1 s, so 30 s is ample unless the judging itself hangs.
  const ProgramResult result = run.Finish(std::chrono::seconds(30));
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
}

// Keeps the two streams apart: the verdict alone goes to standard output, so a script can read it
// without the board's other answers.
TEST_F(CliTest, UploadPrintsEveryReplyThatIsNoVerdictOnStandardError) {
  const std::string file = PrivateRuntimeDir() + "/two.csv";
  std::ofstream(file) << "1\n2\n";
  StartBoard(5, {"--answer-all"});
  const ProgramResult answered = OnBoard({"upload", file, "--width", "1"});
  // A board that answers each of the 2n + 4 lines: OK for all but the stop's verdict.
  EXPECT_EQ(answered.exitCode, 0) << answered.err;
  EXPECT_EQ(answered.out, "Data Verify : ok\n");
  // With n = 2 samples, 8 lines are sent: width, start, two DA, verify, two VF and stop. The first
  // seven answers are the OKs here, and the eighth is the verdict above.
  EXPECT_EQ(answered.err, "OK\nOK\nOK\nOK\nOK\nOK\nOK\n");

  StartBoard(6, {"--garbage"});
  const ProgramResult garbled = OnBoard({"upload", file, "--width", "1", "--timeout", "0.2"});
  EXPECT_EQ(garbled.exitCode, 4) << garbled.err;
  EXPECT_EQ(garbled.out, "");
  const std::string line = std::string(kGarbageLine) + "\n";
  std::string expected;
  // The same 8 lines each draw one garbage answer. The one to the stop is no verdict either, so it
  // is printed with the others, and the command then gives up with status 4 and one line of its
  // own.
  for (int i = 0; i < 8; ++i) expected += line;
  EXPECT_EQ(garbled.err.substr(0, expected.size()), expected) << garbled.err;
  EXPECT_TRUE(OneLine(garbled.err.substr(expected.size()))) << garbled.err;
}

// With --pace reply the pause is an upper limit: an answer ends it early, and without one the next
// line goes out when it runs out.
TEST_F(CliTest, ReplyPacingWaitsForEachAnswerAndAtMostThePause) {
  // A board that answers every line: a minute's pause is never waited out.
  const std::string file = PrivateRuntimeDir() + "/two.csv";
  std::ofstream(file) << "1\n2\n";
  StartBoard(7, {"--answer-all"});
  const std::vector<std::string> paced = {"--port", board->SlavePath(), "--pause",
                                          "60000",  "--pace",           "reply"};
  for (const std::vector<std::string>& command : std::vector<std::vector<std::string>>{
           {"upload", file, "--width", "1"},
           {"sweep", "100", "102", "--steps", "3"},
           {"set", "--wave", "1", "--freq", "100.0", "--json"},
       }) {
    std::vector<std::string> arguments = paced;
    arguments.insert(arguments.end(), command.begin(), command.end());
    ProgramRun run(KORVANE_CLI_PATH, arguments);
    // 20 s is less than one pause of 60 s, so waiting out even a single one fails the test.
    const ProgramResult result = run.Finish(std::chrono::seconds(20));
    EXPECT_EQ(result.exitCode, 0) << command[0] << " waited out its pauses: " << result.err;
  }
  // The three commands share one board, so their lines follow each other in the order of the loop.
  // The sweep writes its frequencies with three decimals, while set sends 100.0 as it was typed.
  const std::string expected =
      "USER_WAVE_WIDTH=1\rUSER_WAVE_START\rDA=1\rDA=2\r"
      "USER_WAVE_VERIFY\rVF=1\rVF=2\rUSER_WAVE_STOP\r"
      "SET_FRQ=100.000\rSET_FRQ=101.000\rSET_FRQ=102.000\r"
      "SET_WAVE=1\rSET_FRQ=100.0\r";
  EXPECT_EQ(Wire(expected), expected);

  // A board that answers nothing still gets every line, each after the whole pause.
  StartBoard(8, {"--silent"});
  // Missing answers are no failure: the status stays 0 and all three lines reach the board in
  // order.
  const ProgramResult quiet = OnBoard({"--pace", "reply", "send", "A", "B", "C"});
  EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
  EXPECT_EQ(Wire("A\rB\rC\r"), "A\rB\rC\r");
}

}  // namespace
}  // namespace korvane
