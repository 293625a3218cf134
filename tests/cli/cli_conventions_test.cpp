// SPDX-License-Identifier: MIT
// What scripts expect of korvane-cli as a Unix tool: - for standard input, --version, a help
// for each command, KORVANE_PORT, and --dry-run showing the lines the real run sends.
#include <signal.h>
#include <stdlib.h>

#include <fstream>
#include <thread>

#include "tests/cli/cli_fixture.h"
#include "tests/support/runtime_dir.h"

namespace korvane {
namespace {

std::string File(const std::string& name, const std::string& bytes) {
  const std::string path = PrivateRuntimeDir() + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// The dry run's lines as the wire carries them: "\r" shown, a line break after each.
std::string AsWire(const std::string& dryRun) {
  std::string wire;
  for (size_t at = 0, end; (end = dryRun.find("\\r\n", at)) != std::string::npos; at = end + 3)
    wire += dryRun.substr(at, end - at) + "\r";
  return wire;
}

TEST_F(CliTest, ADashReadsStandardInput) {
  StartBoard(6);
  const ProgramResult check = Cli({"wave", "check", "-"}, "1\r\n2\r\n");
  EXPECT_EQ(check.exitCode, 0) << check.err;
  EXPECT_EQ(check.out, "OK\n");
  const ProgramResult failed = Cli({"wave", "check", "-"}, "1\r\nx\r\n");
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_EQ(failed.out, "Error : wrong char, line=1\n");
  const ProgramResult import = Cli({"wave", "import", "-", "--from", "-1", "--to", "1"}, "-1\n1\n");
  EXPECT_EQ(import.out, "0\r\n4095\r\n") << import.err;
  EXPECT_EQ(
      Cli({"wave", "import", "-"}, "1\nx\n").err,
      "korvane-cli: standard input: Line 2 cannot be read: \"x\" has no number in column 1\n");

  const ProgramResult upload = OnBoard({"upload", "-"}, "7\n9\n");
  EXPECT_EQ(upload.exitCode, 0) << upload.err;
  EXPECT_EQ(upload.out, "Data Verify : ok\n");
  const std::string wire =
      "USER_WAVE_WIDTH=1\rUSER_WAVE_START\rDA=7\rDA=9\rUSER_WAVE_VERIFY\rVF=7\rVF=9\r"
      "USER_WAVE_STOP\r";
  EXPECT_EQ(Wire(wire), wire);
  // A signal ends a read that waits for more of standard input, with its status.
  ProgramRun waiting(KORVANE_CLI_PATH, {"wave", "check", "-"}, "1\r\n", true);
  // Time to start and block in the read: a signal before the start would end it unreported.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  waiting.Signal(SIGTERM);
  const ProgramResult ended = waiting.Finish(std::chrono::seconds(5));
  EXPECT_EQ(ended.exitCode, 143);
  EXPECT_EQ(ended.err, "korvane-cli: terminated (SIGTERM)\n");
  const ProgramResult bad = OnBoard({"upload", "-"}, "");
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_EQ(bad.err,
            "korvane-cli: standard input: Error : Waveform empty (width 1, 2 items at most)\n");
}

TEST_F(CliTest, VersionAndEachCommandsOwnHelp) {
  for (const char* program : {KORVANE_CLI_PATH, KORVANE_SIM_PATH}) {
    const ProgramResult version = RunExecutable(program, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    const std::string name = std::string(program).substr(std::string(program).rfind('/') + 1);
    EXPECT_TRUE(testing::internal::RE::FullMatch(
        version.out, testing::internal::RE(name + " [0-9]+\\.[0-9]+(\\.[0-9]+)?\n")))
        << version.out;
  }
  const ProgramResult set = Cli({"set", "--help"});
  EXPECT_EQ(set.exitCode, 0);
  for (const char* shown : {"--freq T", "--dry-run", "Global options", "--port NAME", "--pause MS",
                            "KORVANE_PORT", "Exit codes: see korvane-cli --help."})
    EXPECT_NE(set.out.find(shown), std::string::npos) << shown << "\n" << set.out;
  EXPECT_EQ(set.out.find("130"), std::string::npos) << "the table is the top-level help's";
  // Commands without a board take no global option.
  const ProgramResult generate = Cli({"wave", "generate", "--help"});
  EXPECT_NE(generate.out.find("--cycles C"), std::string::npos) << generate.out;
  EXPECT_EQ(generate.out.find("--port"), std::string::npos) << generate.out;
  EXPECT_EQ(generate.out.find("--pause"), std::string::npos) << generate.out;
}

TEST_F(CliTest, KorvanePortIsTheDefaultOfPort) {
  StartBoard(8);
  setenv("KORVANE_PORT", "COM8", 1);
  const ProgramResult byVariable = Cli({"--pause", "1", "send", "HELP"});
  // --port over the variable.
  const ProgramResult byOption = Cli({"--port", "COM7", "send", "HELP"});
  unsetenv("KORVANE_PORT");
  EXPECT_EQ(byVariable.exitCode, 0) << byVariable.err;
  EXPECT_EQ(Wire("HELP\r"), "HELP\r");
  EXPECT_EQ(byOption.exitCode, 5);
  EXPECT_NE(byOption.err.find("cannot open COM7"), std::string::npos) << byOption.err;
  const ProgramResult none = Cli({"send", "HELP"});
  EXPECT_EQ(none.exitCode, 2);
  EXPECT_NE(none.err.find("--port (or KORVANE_PORT) is required"), std::string::npos) << none.err;
}

TEST_F(CliTest, ADryRunShowsTheLinesTheRealRunSendsAndOpensNoPort) {
  StartBoard(9);
  const std::string wave = File("wave.csv", "1\n2\n3\n");
  const std::vector<std::vector<std::string>> runs = {
      {"set", "--wave", "1", "--freq", "1000.5", "--off", "7"},
      {"sweep", "1", "3", "--steps", "3", "--updown", "--repeat", "2"},
      {"sweep", "10", "1000", "--steps", "3", "--log"},
      {"upload", wave, "--width", "4"},
  };
  std::string wire;
  for (auto arguments : runs) {
    const ProgramResult real = OnBoard(arguments);
    EXPECT_EQ(real.exitCode, 0) << real.err;
    arguments.push_back("--dry-run");
    // A port that does not exist: the dry run never opens it.
    std::vector<std::string> dry = {"--port", "/dev/ttyACM-none"};
    dry.insert(dry.end(), arguments.begin(), arguments.end());
    const ProgramResult shown = Cli(dry);
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_EQ(shown.err, "");
    wire += AsWire(shown.out);
    EXPECT_EQ(Wire(wire), wire) << testing::PrintToString(arguments);
  }
  // Refusals and check failures exit as the real run does, before anything is shown.
  const std::vector<std::pair<std::vector<std::string>, int>> refused = {
      {{"set", "--freq", "1\rHELP"}, 2},
      {{"sweep", "1", "2", "--step", "nan"}, 2},
      {{"upload", File("bad.csv", "1\nx\n")}, 1},
  };
  for (auto [arguments, code] : refused) {
    const ProgramResult real = OnBoard(arguments);
    arguments.push_back("--dry-run");
    const ProgramResult shown = OnBoard(arguments);
    EXPECT_EQ(real.exitCode, code) << real.err;
    EXPECT_EQ(shown.exitCode, code) << shown.err;
    EXPECT_EQ(shown.out, "");
  }
  const ProgramResult forever = Cli({"sweep", "1", "2", "--steps", "2", "--forever", "--dry-run"});
  EXPECT_EQ(forever.out, "SET_FRQ=1.000\\r\nSET_FRQ=2.000\\r\n");
  EXPECT_NE(forever.err.find("again and again"), std::string::npos);
  EXPECT_EQ(Cli({"set", "--freq", "1", "--dry-run", "--json"}).exitCode, 2);
  EXPECT_EQ(WireBeforeMark(), wire);
}

}  // namespace
}  // namespace korvane
