// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/sim_process.h"

namespace korvane {

// korvane-cli against korvane-sim, in the runtime folder of the test's
// own process. The board records
// every byte it receives, so a test compares the wire byte for byte.
class CliTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // Starts the board on COMn with the given options.
  void StartBoard(int com, std::vector<std::string> options = {});
  // korvane-cli with the arguments, to its end.
  ProgramResult Cli(const std::vector<std::string>& arguments, const std::string& input = "");
  // korvane-cli --port <the board's device> --pause 1 followed by the arguments.
  ProgramResult OnBoard(const std::vector<std::string>& arguments, const std::string& input = "");
  // What the board has received, once it holds at least expected.size() bytes (or after a
  // few seconds).
  std::string Wire(const std::string& expected);
  // What the board received before a marker line sent now: nothing else can be on its way.
  std::string WireBeforeMark();

  std::string recordPath;
  std::unique_ptr<SimProcess> board;
};

// korvane-cli with standard input and output on the given descriptors (kClosed: closed) and
// standard error on a pipe, to its end.
inline constexpr int kClosed = -1;
ProgramResult CliOn(const std::vector<std::string>& arguments, int in, int out);

// The one line of standard error a failure leaves.
testing::AssertionResult OneLine(const std::string& text);

// Whether the JSON text keeps to the JSON Schema of cli/schema/<schema>.schema.json, as a
// validator of its own judges it; the violations when not.
testing::AssertionResult MatchesSchema(const std::string& json, const std::string& schema);

}  // namespace korvane
