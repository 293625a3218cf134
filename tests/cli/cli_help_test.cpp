// SPDX-License-Identifier: MIT
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "tests/cli/cli_fixture.h"

namespace korvane {
namespace {

std::set<int> Matches(const std::string& text, const std::regex& pattern) {
  std::set<int> codes;
  for (std::sregex_iterator at(text.begin(), text.end(), pattern), end; at != end; ++at)
    codes.insert(std::stoi((*at)[1]));
  return codes;
}

TEST_F(CliTest, HelpAndTheManualListTheSameExitCodes) {
  const ProgramResult help = Cli({"--help"});
  ASSERT_EQ(help.exitCode, 0);
  const std::string listed = help.out.substr(help.out.find("Exit codes:"));
  const std::set<int> inHelp = Matches(listed, std::regex("\n  ([0-9]+) +[a-z]"));
  EXPECT_EQ(inHelp, (std::set<int>{0, 1, 2, 3, 4, 5, 130}));

  std::ifstream page(KORVANE_CLI_MAN_PAGE);
  std::ostringstream text;
  text << page.rdbuf();
  const std::string manual = text.str();
  ASSERT_NE(manual.find(".SH EXIT STATUS"), std::string::npos);
  const std::string status = manual.substr(manual.find(".SH EXIT STATUS"));
  EXPECT_EQ(Matches(status.substr(0, status.find(".SH", 4)), std::regex("\\.TP\n\\.B ([0-9]+)\n")),
            inHelp);

  for (const char* command : {"ports", "set", "upload", "sweep", "send", "console"}) {
    const ProgramResult sub = Cli({command, "--help"});
    EXPECT_EQ(sub.exitCode, 0) << command;
    EXPECT_NE(sub.out.find("Usage: korvane-cli " + std::string(command)), std::string::npos)
        << sub.out;
    EXPECT_NE(sub.out.find("130  interrupted"), std::string::npos) << command;
  }
}

}  // namespace
}  // namespace korvane
