// SPDX-License-Identifier: MIT
// The built program started where there is no display: one line that says so and how to run
// it, and status 1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/program_run.h"

namespace korvane {
namespace {

struct NoDisplayCase {
  const char* name;
  const char* display;  // nullptr: not set
  const char* wayland;
  const char* said;  // what the line says of the two variables
};

class NoDisplay : public testing::TestWithParam<NoDisplayCase> {};

TEST_P(NoDisplay, IsOneLineAndStatusOne) {
  const NoDisplayCase& c = GetParam();
  unsetenv("QT_QPA_PLATFORM");
  auto set = [](const char* name, const char* value) {
    value != nullptr ? setenv(name, value, 1) : unsetenv(name);
  };
  set("DISPLAY", c.display);
  set("WAYLAND_DISPLAY", c.wayland);
  // A runtime folder of this test's own, where a Wayland display would be looked for.
  const std::string runtime = testing::TempDir() + "/no_display_" + c.name;
  std::system(("mkdir -p -m 0700 " + runtime).c_str());
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  const ProgramResult result = RunExecutable(KORVANE_PROGRAM_PATH, {});
  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_EQ(result.err, std::string("korvane: no display found (") + c.said +
                            "): run it in a desktop session or under a virtual X server "
                            "(xvfb-run korvane), or use korvane-cli for scripts\n");
  EXPECT_EQ(result.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Starts, NoDisplay,
    testing::Values(NoDisplayCase{"neither_set", nullptr, nullptr,
                                  "DISPLAY not set, WAYLAND_DISPLAY not set"},
                    // An X display that nothing serves, and a Wayland socket that does not exist.
                    NoDisplayCase{"x_display_unreachable", ":4711", nullptr,
                                  "DISPLAY=\":4711\", WAYLAND_DISPLAY not set"},
                    NoDisplayCase{"both_unreachable", ":4711", "wayland-97",
                                  "DISPLAY=\":4711\", WAYLAND_DISPLAY=\"wayland-97\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane
