// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_form.h"
#include "tests/support/headless_services.h"
#include "tests/support/sim_process.h"

namespace korvane {
namespace {

constexpr int kCom = 19;

// The user's way back after the board was unplugged in the middle of an upload: close,
// plug the board in again, open the same name and upload once more.
TEST(UploadAgainstTheBoard, AfterAnUnplugTheUserCanReopenAndUploadAgain) {
  HeadlessServices app;
  TForm1 form(app);
  form.RaiseCreate();
  const std::vector<std::string> com = {"--com", std::to_string(kCom)};
  form.CB_ComPort.UserPick(kCom - 1);
  {
    std::vector<std::string> options = com;
    options.insert(options.end(), {"--unplug-after", "50"});
    SimProcess board(KORVANE_SIM_PATH, options);
    form.BtnOpen.UserClick();
    ASSERT_TRUE(form.LED_Comport.Checked());
    form.BtnWaveSend.UserClick();
    ASSERT_EQ(app.errors.size(), 1u);
    EXPECT_EQ(app.errors[0], "WriteFile function failed (win error code: 5)");
    EXPECT_TRUE(app.messages.empty());
    // Not left at "please wait...": the list can be uploaded again without a new check.
    EXPECT_EQ(form.ED_Status.Text(), "OK");
    EXPECT_EQ(board.WaitExit(), 0);
    form.BtnClose.UserClick();
  }
  SimProcess board(KORVANE_SIM_PATH, com);
  form.BtnOpen.UserClick();
  ASSERT_TRUE(form.LED_Comport.Checked());
  form.BtnWaveSend.UserClick();
  EXPECT_TRUE(app.RunUntil([&] { return !app.messages.empty(); }));
  EXPECT_EQ(app.messages, std::vector<std::string>{"Data Verify : ok"});
  EXPECT_EQ(app.errors.size(), 1u);
  EXPECT_EQ(form.ED_Status.Text(), "OK");
}

}  // namespace
}  // namespace korvane
