// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "tests/cli/cli_fixture.h"

namespace korvane {
namespace {

// Runs the command-line program as a child process and compares its exit code, its two output
// streams and the bytes that reach a board. A test that talks to a board calls StartBoard first,
// then runs the program through OnBoard or Cli. The wire text builds up over a test, so an
// expectation after a second command also holds the lines of the first. The exit codes told apart
// here are 0 for success, 2 for arguments that are refused and 5 for a port that cannot be had.
TEST_F(CliTest, SetSendsEachGivenSettingInItsOrder) {
  StartBoard(1);
  const ProgramResult set =
      OnBoard({"set", "--off", "7", "--freq", "100.0", "--wave", "3", "--amp", " 12 "});
  EXPECT_EQ(set.exitCode, 0) << set.err;
  EXPECT_EQ(set.err, "");
  // The order is fixed as wave, frequency, amplitude, offset, although the arguments begin with
  // --off. The blanks around 12 reach the board unchanged.
  const std::string expected = "SET_WAVE=3\rSET_FRQ=100.0\rSET_AMP= 12 \rSET_OFF=7\r";
  EXPECT_EQ(Wire(expected), expected);
}

TEST_F(CliTest, ARefusedSettingNamesItsRuleAndSendsNothing) {
  StartBoard(2);
  struct Case {
    std::vector<std::string> arguments;
    std::string rule;
  };
  // The limits count characters and not values: 10000 has five where four are allowed, and
  // 50000.0001 has ten where nine are allowed. Rows with a good setting before the bad one show
  // that everything is checked before the first line goes out.
  const Case cases[] = {
      {{"--wave", "12"}, "--wave takes exactly 1 character"},
      {{"--wave", ""}, "--wave takes exactly 1 character"},
      {{"--freq", "100", "--amp", "10000"}, "--amp takes 1 to 4 characters"},
      {{"--freq", "50000.0001"}, "--freq takes 1 to 9 characters"},
      {{"--wave", "1", "--off", ""}, "--off takes 1 to 4 characters"},
      // A line end inside a text would make two command lines of one.
      {{"--freq", "1\rHELP"}, "--freq holds a control character"},
      {{"--wave", "1", "--amp", "1\n2"}, "--amp holds a control character"},
      {{"--off", "\t1"}, "--off holds a control character"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"set"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ProgramResult set = OnBoard(arguments);
    EXPECT_EQ(set.exitCode, 2) << c.rule;
    EXPECT_NE(set.err.find(c.rule), std::string::npos) << set.err;
    EXPECT_TRUE(OneLine(set.err));
  }
  // One look after the loop covers all the cases, since a line sent by any of them would still
  // stand before the marker.
  EXPECT_EQ(WireBeforeMark(), "");
}

TEST_F(CliTest, SendPutsFreeLinesOnTheWireAndListens) {
  StartBoard(3);
  // The board accepts wave 2 and rejects wave 9. Its ERR is only printed, and the exit code stays
  // 0.
  const ProgramResult listened = OnBoard({"send", "SET_WAVE=2", "SET_WAVE=9", "--listen", "1"});
  EXPECT_EQ(listened.exitCode, 0) << listened.err;
  EXPECT_EQ(listened.out, "OK\nERR\n");

  // The empty argument adds nothing to the wire, not even a bare carriage return.
  const ProgramResult quiet = OnBoard({"send", "HELP", "", "SET_AMP=1"});
  EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
  EXPECT_EQ(quiet.out, "") << "replies are printed only with --listen";
  const std::string expected = "SET_WAVE=2\rSET_WAVE=9\rHELP\rSET_AMP=1\r";
  EXPECT_EQ(Wire(expected), expected);
}

TEST_F(CliTest, PortNamesLeadWhereTheWindowsDo) {
  StartBoard(17);
  const ProgramResult byName = Cli({"--port", "COM17", "--pause", "1", "send", "HELP"});
  EXPECT_EQ(byName.exitCode, 0) << byName.err;
  EXPECT_EQ(Wire("HELP\r"), "HELP\r");
  // --port also after the command.
  const ProgramResult after = Cli({"send", "X", "--port", "COM17"});
  EXPECT_EQ(after.exitCode, 0) << after.err;
  EXPECT_EQ(Wire("HELP\rX\r"), "HELP\rX\r");
}

TEST_F(CliTest, APortThatCannotBeOpenedExitsFiveWithTheReason) {
  StartBoard(4);
  struct Case {
    std::string port;
    std::string reason;
  };
  // The first path is missing. The second exists and can be opened, but it is no terminal.
  const Case cases[] = {
      {"/dev/ttyACM-none", "/dev/ttyACM-none does not exist"},
      {"/dev/null", "/dev/null is not a serial port"},
  };
  for (const Case& c : cases) {
    const ProgramResult sent = Cli({"--port", c.port, "send", "HELP"});
    EXPECT_EQ(sent.exitCode, 5) << c.port;
    EXPECT_NE(sent.err.find(c.reason), std::string::npos) << sent.err;
    EXPECT_TRUE(OneLine(sent.err));
  }
  // Terminals that are no serial line, where they may be opened at all: the lines would go
  // to a screen.
  for (const char* terminal : {"/dev/console", "/dev/tty1"}) {
    // Without access the reason would be a different one, so the terminal is skipped. The empty
    // text to send keeps the screen free of stray lines should the program take the terminal after
    // all.
    if (access(terminal, R_OK | W_OK) != 0) continue;
    const ProgramResult sent = Cli({"--port", terminal, "send", ""});
    EXPECT_EQ(sent.exitCode, 5) << terminal;
    EXPECT_EQ(sent.err, std::string("korvane-cli: cannot open ") + terminal + ": " + terminal +
                            " is not a serial port\n");
  }
  // Held by another program.
  const int holder = open(board->SlavePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
  const ProgramResult held = OnBoard({"send", "HELP"});
  // Closing the only descriptor also drops the lock. It has to come before WireBeforeMark, whose
  // marker needs the port free.
  close(holder);
  EXPECT_EQ(held.exitCode, 5);
  // The holder is this test process itself, so its own process number must appear in the message.
  EXPECT_NE(held.err.find("process " + std::to_string(getpid()) + " ("), std::string::npos)
      << held.err;
  EXPECT_NE(held.err.find(") has it open"), std::string::npos) << held.err;
  EXPECT_EQ(WireBeforeMark(), "");
}

TEST_F(CliTest, NumberOptionsRefuseNanAndInfinityAndSayTheirRangeAsWritten) {
  StartBoard(5);
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // Each message repeats the refused text as typed, such as NaN or -inf. No test step writes
  // x.csv, so exit code 2 also shows that the options are judged before the file is looked for.
  // The largest seed is 2^64 - 1 and the last row is one more; as doubles both would be the same
  // number, so a comparison in double could not separate them.
  const Case cases[] = {
      {{"upload", "x.csv", "--timeout", "nan"}, "--timeout: nan is not a number from 0 to 3600"},
      {{"upload", "x.csv", "--timeout", "inf"}, "--timeout: inf is not a number from 0 to 3600"},
      {{"send", "X", "--replies", "NaN"}, "--replies: NaN is not a number from 0 to 86400"},
      {{"sweep", "1", "2", "--step", "0"}, "--step: 0 is not a number above 0"},
      {{"sweep", "1", "2", "--step", "-inf"}, "--step: -inf is not a number above 0"},
      {{"sweep", "1", "2", "--steps", "1"}, "--steps: 1 is not a whole number from 2 to 1000000"},
      {{"--pause", "1.5", "send", "X"}, "--pause: 1.5 is not a whole number from 0 to 60000"},
      {{"wave", "generate", "sine", "--cycles", "inf"}, "--cycles: inf is not a finite number"},
      {{"wave", "generate", "sine", "--duty", "nan"}, "--duty: nan is not a number from 0 to 1"},
      {{"wave", "import", "x.csv", "--from", "nan", "--to", "1"},
       "--from: nan is not a finite number"},
      {{"wave", "generate", "noise", "--seed", "-1"},
       "--seed: -1 is not a whole number from 0 to 18446744073709551615"},
      {{"wave", "generate", "noise", "--seed", "18446744073709551616"},
       "--seed: 18446744073709551616 is not a whole number from 0 to 18446744073709551615"},
  };
  for (const Case& c : cases) {
    const ProgramResult run = OnBoard(c.arguments);
    EXPECT_EQ(run.exitCode, 2) << c.message;
    EXPECT_EQ(run.err, "korvane-cli: " + c.message + " (see korvane-cli --help)\n");
  }
  EXPECT_EQ(WireBeforeMark(), "");
  // A whole number written otherwise is that number.
  const ProgramResult written = Cli({"--pause", "1e1", "sweep", "1", "2", "--steps", "2e0",
                                     "--dwell", "2e3", "--repeat", "1.0", "--dry-run"});
  EXPECT_EQ(written.exitCode, 0) << written.err;
  EXPECT_EQ(written.out, "SET_FRQ=1.000\\r\nSET_FRQ=2.000\\r\n");
  // The two runs can only match if 2e3 is read as 2000 and the same seed gives the same noise.
  EXPECT_EQ(Cli({"wave", "generate", "noise", "--seed", "2e3"}).out,
            Cli({"wave", "generate", "noise", "--seed", "2000"}).out);
}

TEST_F(CliTest, UsageErrorsExitTwo) {
  // COM1 is not started here, yet the code must be 2 and not 5: the arguments are refused before
  // the port matters.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"send", "HELP"},           // no port
      {"--port", "COM1", "set"},  // no setting
      {"--pause", "-1", "--port", "COM1", "send", "X"},
      {"--port", "COM1", "frobnicate"},
  };
  for (const auto& arguments : cases) {
    const ProgramResult run = Cli(arguments);
    EXPECT_EQ(run.exitCode, 2) << testing::PrintToString(arguments);
    EXPECT_TRUE(OneLine(run.err)) << testing::PrintToString(arguments);
  }
  const ProgramResult help = Cli({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  // The help lists the exit codes; 130 is 128 plus SIGINT's number 2.
  EXPECT_NE(help.out.find("130  interrupted"), std::string::npos);
}

}  // namespace
}  // namespace korvane
