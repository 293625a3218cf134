// SPDX-License-Identifier: MIT
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

#include "tests/cli/cli_fixture.h"

namespace korvane {
namespace {

// The numbers that follow each occurrence of lead in text, where digits follow it.
std::set<int> NumbersAfter(const std::string& text, const std::string& lead) {
  std::set<int> codes;
  // The search resumes one character past the last match, so a line break shared by neighbouring
  // entries is not skipped. The set folds repeated numbers into one.
  for (size_t at = text.find(lead); at != std::string::npos; at = text.find(lead, at + 1)) {
    const size_t digits = at + lead.size();
    if (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits])))
      codes.insert(std::stoi(text.substr(digits)));
  }
  return codes;
}

TEST_F(CliTest, HelpAndTheManualListTheSameExitCodes) {
  const ProgramResult help = Cli({"--help"});
  ASSERT_EQ(help.exitCode, 0);
  // Without the heading, find gives npos and substr throws, which fails the test. The lead is a
  // line break and exactly two blanks, so lines indented deeper add no number.
  const std::string listed = help.out.substr(help.out.find("Exit codes:"));
  const std::set<int> inHelp = NumbersAfter(listed, "\n  ");
  EXPECT_EQ(inHelp, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 129, 130, 141, 143}));

  std::ifstream page(KORVANE_CLI_MAN_PAGE);
  std::ostringstream text;
  text << page.rdbuf();
  const std::string manual = text.str();
  ASSERT_NE(manual.find(".SH EXIT STATUS"), std::string::npos);
  const std::string status = manual.substr(manual.find(".SH EXIT STATUS"));
  // The search starts at 4 to pass the section's own .SH at offset 0 and stop at the next one; in
  // a last section, npos keeps the whole rest.
  EXPECT_EQ(NumbersAfter(status.substr(0, status.find(".SH", 4)), ".TP\n.B "), inHelp);

  for (const char* command : {"ports", "set", "upload", "sweep", "send", "console", "serve"}) {
    const ProgramResult sub = Cli({command, "--help"});
    EXPECT_EQ(sub.exitCode, 0) << command;
    EXPECT_NE(sub.out.find("Usage: korvane-cli " + std::string(command)), std::string::npos)
        << sub.out;
    EXPECT_NE(sub.out.find("Exit codes: see korvane-cli --help."), std::string::npos) << command;
  }
}

}  // namespace
}  // namespace korvane
