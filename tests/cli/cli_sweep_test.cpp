// SPDX-License-Identifier: MIT
#include <signal.h>
#include <unistd.h>

#include <thread>

#include "base/decimal_number.h"
#include "tests/cli/cli_fixture.h"

namespace korvane {
namespace {

// The lines a sweep must send for these frequencies, in the three-decimal form.
std::string FrequencyLines(const std::vector<double>& frequencies) {
  std::string wire;
  // Every point ends in a bare carriage return, with no line feed, as the board receives it.
  for (const double f : frequencies) wire += "SET_FRQ=" + ThreeDecimalText(f) + "\r";
  return wire;
}

TEST_F(CliTest, SweepPointsGoOutInTheThreeDecimalForm) {
  StartBoard(11);
  struct Case {
    std::vector<std::string> arguments;
    std::vector<double> frequencies;
  };
  // Five steps from 1 to 50000 lie 49999 / 4 = 12499.75 apart, so the second point is 12500.75.
  // With --log the ratio is constant, here 10. The step 0.3 has no sign of its own: the bounds
  // give the direction, and 0.8 is left out as it lies below 1. Two up-and-down rounds share the 1
  // between them, which makes nine points and not ten.
  const Case cases[] = {
      {{"1", "50000", "--steps", "5"}, {1, 12500.75, 25000.5, 37500.25, 50000}},
      {{"10", "1000", "--steps", "3", "--log"}, {10, 100, 1000}},
      // Downwards, and points a step apart that stop short of TO.
      {{"2", "1", "--step", "0.3"}, {2, 1.7, 1.4, 1.1}},
      // Bounds read as the window reads them and limited to its range.
      {{"0.5", "6e4", "--steps", "2"}, {1, 50000}},
      {{" 1.0625", "1.0625", "--steps", "2"}, {1.0625, 1.0625}},
      {{"1", "3", "--steps", "3", "--updown", "--repeat", "2"}, {1, 2, 3, 2, 1, 2, 3, 2, 1}},
  };
  std::string expected;
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"sweep"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ProgramResult sweep = OnBoard(arguments);
    EXPECT_EQ(sweep.exitCode, 0) << sweep.err;
    expected += FrequencyLines(c.frequencies);
    EXPECT_EQ(Wire(expected), expected) << testing::PrintToString(c.arguments);
  }
  // The other expectations use ThreeDecimalText themselves, so this literal pins the rounding.
  // 1.0625 is exact in binary and a true tie; rounding half to even would give 1.062.
  EXPECT_NE(expected.find("SET_FRQ=1.063\r"), std::string::npos) << "rounded half up";
}

TEST_F(CliTest, SweepUsageErrorsSendNothing) {
  StartBoard(12);
  // From 1 to 50000 by 0.0001 would be about 500 million points. The nan rows matter because every
  // ordered comparison with nan is false, so a plain test for a step of 0 or less would let it
  // through.
  const std::vector<std::vector<std::string>> cases = {
      {"sweep", "1", "2"},
      {"sweep", "1", "2", "--steps", "1"},
      {"sweep", "1", "2", "--steps", "3", "--step", "1"},
      {"sweep", "abc", "2", "--steps", "3"},
      {"sweep", "1", "2", "--step", "0.5", "--log"},
      {"sweep", "1", "2", "--steps", "3", "--repeat", "2", "--forever"},
      {"sweep", "1", "50000", "--step", "0.0001"},
      // A step that is no number, in each kind of sweep.
      {"sweep", "1", "2", "--step", "nan"},
      {"sweep", "1", "2", "--step", "nan", "--updown"},
      {"sweep", "1", "2", "--step", "nan", "--forever"},
      {"sweep", "1", "2", "--step", "nan", "--updown", "--repeat", "3"},
      {"sweep", "1", "2", "--step", "inf"},
  };
  for (const auto& arguments : cases) {
    const ProgramResult sweep = OnBoard(arguments);
    EXPECT_EQ(sweep.exitCode, 2) << testing::PrintToString(arguments);
    EXPECT_TRUE(OneLine(sweep.err)) << testing::PrintToString(arguments);
  }
  EXPECT_EQ(WireBeforeMark(), "");
}

TEST_F(CliTest, EachStopSignalEndsASweepAfterTheCurrentLineWithItsStatus) {
  StartBoard(13);
  // The port's UUCP lock file, where this user may make one.
  const std::string lock = "/run/lock/LCK.." + board->SlavePath().substr(5).replace(3, 1, "_");
  const bool locks = access("/run/lock", W_OK) == 0;
  // Each status is 128 plus the signal's number: 2, 15 and 1.
  const struct {
    int signal;
    int status;
    const char* message;
  } cases[] = {{SIGINT, 130, "korvane-cli: interrupted\n"},
               {SIGTERM, 143, "korvane-cli: terminated (SIGTERM)\n"},
               {SIGHUP, 129, "korvane-cli: hung up (SIGHUP)\n"}};
  for (const auto& c : cases) {
    const size_t before = WireBeforeMark().size();
    ProgramRun sweep(KORVANE_CLI_PATH, {"--port", board->SlavePath(), "sweep", "1", "50000",
                                        "--steps", "1000", "--dwell", "5", "--forever"});
    // Two lines of this run on the wire, after the marker's.
    const std::string marker = "MARK-" + std::to_string(before) + "\r";
    // Only the length counts, so dots stand in for the bytes of earlier rounds. In the first round
    // before is 0, and MARK-0, one whole line and the start of the next make 7 + 14 + 8 = 29
    // bytes. Waiting for them makes sure the signal meets a sweep that is already sending.
    const std::string started = std::string(before, '.') + marker + "SET_FRQ=1.000\rSET_FRQ=";
    ASSERT_GE(Wire(started).size(), started.size());
    if (locks) {
      EXPECT_EQ(access(lock.c_str(), F_OK), 0) << lock;
    }
    sweep.Signal(c.signal);
    const ProgramResult stopped = sweep.Finish(std::chrono::seconds(5));
    EXPECT_EQ(stopped.exitCode, c.status) << c.message;
    EXPECT_EQ(stopped.err, c.message);
    if (locks) {
      EXPECT_NE(access(lock.c_str(), F_OK), 0) << "the lock file is removed";
    }
    const std::string wire = WireBeforeMark();
    // back() on an empty string is undefined, so this check has to stop the test first.
    ASSERT_FALSE(wire.empty());
    EXPECT_EQ(wire.back(), '\r') << "the last line went out whole";
  }
}

}  // namespace
}  // namespace korvane
