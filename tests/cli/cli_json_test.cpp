// SPDX-License-Identifier: MIT
#include <signal.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/cli/cli_fixture.h"
#include "tests/support/runtime_dir.h"

namespace korvane {
namespace {

// Runs korvane-cli with --json against boards that answer, stay silent, send garbage or flood, and
// checks the one object it prints. A table of cases drives the first test, which compares each
// object with the exit code, the standard error text and the schema. The later tests cover the
// bound on kept replies, an endless sweep stopped by a signal, and the schema's own power to
// refuse.
struct JsonCase {
  std::vector<std::string> board;  // korvane-sim's options
  std::vector<std::string> arguments;
  int exitCode;
  long linesSent;
  std::vector<std::string> replies;  // the first reply lines, in order
  // JSON null where the run yields no verdict, as for an upload to a silent board.
  nlohmann::json verdict;
  bool error;  // whether the object carries a message
};

TEST_F(CliTest, JsonResultsKeepToTheirSchemaAndTellWhatHappened) {
  const std::string file = PrivateRuntimeDir() + "/two.csv";
  std::ofstream(file) << "1\n2\n";
  // The uploads count 8 lines for two values: width, start, two DA lines, verify, two VF lines and
  // stop. The last case is refused before anything goes out, hence 0 lines and exit code 2, yet it
  // still prints an object.
  const JsonCase cases[] = {
      {{},
       {"set", "--wave", "1", "--freq", "100.0", "--replies", "0.3"},
       0,
       2,
       {"OK", "OK"},
       nullptr,
       false},
      {{},
       {"sweep", "100", "101", "--steps", "2", "--replies", "0.3"},
       0,
       2,
       {"OK", "OK"},
       nullptr,
       false},
      {{},
       {"send", "SET_WAVE=9", "--replies", "5", "--fail-on", "ERR"},
       7,
       1,
       {"ERR"},
       nullptr,
       true},
      {{}, {"upload", file, "--width", "1"}, 0, 8, {"OK", "OK", "OK", "VERIFY=OK"}, "ok", false},
      {{"--verify-fail"}, {"upload", file}, 3, 8, {"OK", "OK", "OK", "VERIFY=ERR"}, "error", false},
      {{"--silent"}, {"upload", file, "--timeout", "0.2"}, 4, 8, {}, nullptr, true},
      {{"--garbage"}, {"send", "HELP", "--replies", "0.3"}, 0, 1, {"[2J~no#reply"}, nullptr, false},
      {{}, {"set", "--wave", "12"}, 2, 0, {}, nullptr, true},
  };
  int com = 1;
  for (const JsonCase& c : cases) {
    const std::string what = testing::PrintToString(c.arguments);
    // A fresh number for each case, COM1 to COM8, because the previous board still runs while the
    // next one starts.
    StartBoard(com++, c.board);
    std::vector<std::string> arguments = c.arguments;
    // Appended at the end so that the command stays the first argument, which the object's command
    // field is compared with.
    arguments.push_back("--json");
    const ProgramResult run = OnBoard(arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << what << run.err;
    // Asserted rather than expected, because the parse below throws on text that is not JSON.
    ASSERT_TRUE(OneLine(run.out)) << what << ": one object alone on standard output";
    EXPECT_TRUE(MatchesSchema(run.out, "command-result")) << what;
    const nlohmann::json result = nlohmann::json::parse(run.out);
    EXPECT_EQ(result["schema"], 1);
    EXPECT_EQ(result["command"], c.arguments[0]) << what;
    EXPECT_EQ(result["port"], board->SlavePath());
    EXPECT_EQ(result["exit_code"], run.exitCode) << what;
    EXPECT_EQ(result["lines_sent"], c.linesSent) << what;
    EXPECT_EQ(result["verdict"], c.verdict) << what;
    EXPECT_EQ(result["error"].is_string(), c.error) << what << result["error"];
    EXPECT_EQ(result["replies_left_out"], 0) << what;
    // The same message must reach both readers: the object for scripts and standard error for
    // people.
    if (c.error) {
      EXPECT_NE(run.err.find(result["error"].get<std::string>()), std::string::npos)
          << "the message on standard error: " << run.err;
    }
    const nlohmann::json& replies = result["replies"];
    // More replies than listed are allowed; only the leading ones are compared by text, while the
    // times of all are checked. The assertion keeps a short list from passing the loop unnoticed.
    ASSERT_GE(replies.size(), c.replies.size()) << what << replies;
    double last = 0;
    for (size_t i = 0; i < replies.size(); ++i) {
      if (i < c.replies.size()) {
        EXPECT_EQ(replies[i]["line"], c.replies[i]) << what;
      }
      EXPECT_GE(replies[i]["time"].get<double>(), last) << what << ": in arrival order";
      last = replies[i]["time"];
    }
    // The total time cannot be less than the arrival time of the last reply, or 0 when there was
    // none.
    EXPECT_GE(result["elapsed"].get<double>(), last) << what;
  }

  // A port that does not open still gets its object.
  const ProgramResult closed = Cli({"--port", "/dev/null", "send", "HELP", "--json"});
  // /dev/null can be opened as a file but is no terminal, so the command ends with the port
  // error's code.
  EXPECT_EQ(closed.exitCode, 5);
  EXPECT_TRUE(MatchesSchema(closed.out, "command-result"));
  EXPECT_EQ(nlohmann::json::parse(closed.out)["exit_code"], 5);
}

TEST_F(CliTest, AJsonObjectHoldsTheLatestRepliesAndCountsThoseLeftOut) {
  // A board that answers without end (a sweep --forever, a long --replies wait) must not
  // grow the object without bound: the latest 10000 replies stay, the earlier are counted.
  constexpr long kFlood = 10050;
  StartBoard(9, {"--flood", std::to_string(kFlood)});
  // The pattern matches the last flood line alone, so exit code 7 shows that the whole flood was
  // read and not just its first part.
  const ProgramResult run = OnBoard({"send", "SET_WAVE=1", "--replies", "60", "--fail-on",
                                     "^LINE=" + std::to_string(kFlood) + "$", "--json"});
  EXPECT_EQ(run.exitCode, 7) << run.err;
  ASSERT_TRUE(OneLine(run.out));
  EXPECT_TRUE(MatchesSchema(run.out, "command-result"));
  const nlohmann::json result = nlohmann::json::parse(run.out);
  const nlohmann::json& replies = result["replies"];
  ASSERT_EQ(replies.size(), 10000u);
  // The board's OK, then LINE=1 .. LINE=kFlood.
  const long leftOut = 1 + kFlood - 10000;
  // 10051 replies came, so 51 are left out: the OK and LINE=1 to LINE=50. The first one kept is
  // therefore LINE=51, the same number as the count.
  EXPECT_EQ(result["replies_left_out"], leftOut);
  EXPECT_EQ(replies.front()["line"], "LINE=" + std::to_string(leftOut));
  EXPECT_EQ(replies.back()["line"], "LINE=" + std::to_string(kFlood));
}

TEST_F(CliTest, ASweepForeverEndedBySIGTERMPrintsItsObject) {
  // A sweep --forever ends only by a signal: that is when a script gets its object.
  StartBoard(10);
  ProgramRun sweep(KORVANE_CLI_PATH, {"--port", board->SlavePath(), "--pause", "1", "sweep", "1",
                                      "2", "--steps", "2", "--forever", "--json"});
  const std::string started = "SET_FRQ=1.000\rSET_FRQ=2.000\r";
  // Waiting for both steps on the wire before the signal makes sure the sweep is under way and
  // that the count of at least 2 below holds. Only the start is compared, since the sweep may
  // already have sent more.
  ASSERT_EQ(Wire(started).substr(0, started.size()), started);
  sweep.Signal(SIGTERM);
  const ProgramResult run = sweep.Finish(std::chrono::seconds(10));
  EXPECT_EQ(run.exitCode, 143) << run.err;
  ASSERT_TRUE(OneLine(run.out));
  EXPECT_TRUE(MatchesSchema(run.out, "command-result"));
  const nlohmann::json result = nlohmann::json::parse(run.out);
  // 128 plus SIGTERM's 15, the same value as the process's exit status.
  EXPECT_EQ(result["exit_code"], 143);
  EXPECT_EQ(result["error"], "terminated (SIGTERM)");
  EXPECT_GE(result["lines_sent"].get<long>(), 2);
}

TEST_F(CliTest, TheSchemasRefuseWhatTheProgramMustNotPrint) {
  // The validator is no check that cannot fail: a changed field is caught.
  const std::string good =
      R"({"schema":1,"command":"send","port":"COM1","lines_sent":1,"verdict":null,)"
      R"("replies":[{"time":0.01,"line":"OK"}],"replies_left_out":0,"elapsed":0.02,"exit_code":0,)"
      R"("error":null})";
  // The unchanged object has to pass first, so that each refusal below comes from its single
  // change.
  EXPECT_TRUE(MatchesSchema(good, "command-result"));
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {R"("schema":1)", R"("schema":2)"},
           {R"("line":"OK")", R"("line":"O\rK")"},
           {R"("exit_code":0,"error":null)", R"("exit_code":0,"error":"failed")"},
           {R"("verdict":null)", R"("verdict":"maybe")"},
           {R"(,"error":null)", ""},
           {R"("replies_left_out":0)", R"("replies_left_out":-1)"},
       }) {
    std::string bad = good;
    // A pattern no longer found in the good object gives npos, and replace then throws, so an
    // outdated pair fails the test instead of checking nothing.
    bad.replace(bad.find(from), from.size(), to);
    EXPECT_FALSE(MatchesSchema(bad, "command-result")) << bad;
  }
}

}  // namespace
}  // namespace korvane
