// SPDX-License-Identifier: MIT
// A COM name leads to the board registered under it, or nowhere.
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/main_form.h"
#include "link/com_names_posix.h"
#include "tests/cli/cli_fixture.h"
#include "tests/support/headless_services.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

std::string LinkTarget(const std::string& link) {
  std::error_code error;
  return fs::read_symlink(link, error).string();
}

TEST_F(CliTest, AKilledBoardsNameLeadsNowhereWhenItsTerminalNumberIsReused) {
  auto killed =
      std::make_unique<SimProcess>(KORVANE_SIM_PATH, std::vector<std::string>{"--com", "15"});
  ASSERT_EQ(killed->Stop(SIGKILL), 128 + SIGKILL);
  const std::string link = VirtualPortDir() + "/COM15";
  ASSERT_FALSE(LinkTarget(link).empty()) << "a board killed outright leaves its link";
  StartBoard(16);
  // The next terminal mostly gets the number the killed board's had; where another took it,
  // the link is pointed at the new board's as that reuse would.
  if (LinkTarget(link) != board->SlavePath()) {
    fs::remove(link);
    fs::create_symlink(board->SlavePath(), link);
  }

  const std::string gone = "COM15: its simulated board is gone; start korvane-sim --com 15 again";
  const ProgramResult sent = Cli({"--port", "COM15", "send", "HELP"});
  EXPECT_EQ(sent.exitCode, 5);
  EXPECT_TRUE(OneLine(sent.err));
  EXPECT_NE(sent.err.find(gone), std::string::npos) << sent.err;
  const ProgramResult table = Cli({"ports"});
  EXPECT_NE(table.out.find(gone), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("virtual board, gone"), std::string::npos) << table.out;
  const std::string json = Cli({"ports", "--json"}).out;
  EXPECT_TRUE(MatchesSchema(json, "ports"));
  const nlohmann::json ports = nlohmann::json::parse(json)["ports"];
  EXPECT_EQ(ports[14]["device"], link);
  EXPECT_EQ(ports[14]["kind"], "virtual");
  EXPECT_FALSE(ports[14]["exists"]);
  EXPECT_FALSE(ports[14].contains("target")) << "a gone board leads to no terminal";
  EXPECT_EQ(ports[14]["advice"], nlohmann::json::array({gone.substr(7)}));

  // The window refuses the name as it refuses any port that is missing.
  HeadlessServices app;
  TForm1 form(app);
  form.RaiseCreate();
  form.CB_ComPort.UserPick(14);
  form.BtnOpen.UserClick();
  EXPECT_EQ(app.messages, std::vector<std::string>{"Error : cant open port"});
  EXPECT_FALSE(form.LED_Comport.Checked());
  EXPECT_EQ(WireBeforeMark(), "") << "nothing reached the board registered as COM16";

  // The next board on the name takes it over.
  SimProcess next(KORVANE_SIM_PATH, {"--com", "15"});
  EXPECT_EQ(LinkTarget(link), next.SlavePath());
  const ProgramResult again = Cli({"--port", "COM15", "--pause", "1", "send", "HELP"});
  EXPECT_EQ(again.exitCode, 0) << again.err;
}

}  // namespace
}  // namespace korvane
