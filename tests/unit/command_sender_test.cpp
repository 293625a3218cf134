// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <thread>

#include "app/handler_dispatch.h"
#include "app/main_form.h"
#include "tests/support/headless_services.h"
#include "tests/support/port_codes.h"
#include "tests/support/pty_peer.h"

namespace korvane {
namespace {

class CommandSender : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenOn(form, peer);
    ASSERT_TRUE(form.LED_Comport.Checked());
    app.passes = 0;
  }

  HeadlessServices app;
  TForm1 form{app};
  PtyPeer peer;
};

TEST_F(CommandSender, WritesTheLineAndACarriageReturnThenPauses) {
  struct Case {
    std::string line, wire;
  };
  const Case cases[] = {
      {"HELP", std::string("\x48\x45\x4c\x50\x0d")},
      {"SET_FRQ=100.0", "SET_FRQ=100.0\r"},
      // A character outside ASCII goes out as its one byte.
      {"A\xe4"
       "B",
       "A\xe4"
       "B\r"},
  };
  for (const Case& c : cases) {
    app.passes = 0;
    form.SendCmd(c.line);
    EXPECT_EQ(app.passes, 10001) << c.line;
    EXPECT_EQ(peer.ReadExactly(c.wire.size()), c.wire) << c.line;
    EXPECT_EQ(peer.Read(), "") << c.line;
  }
  EXPECT_TRUE(app.errors.empty());
}

TEST_F(CommandSender, DropsAnEmptyLineAndEveryLineWhileTheFlagIsOff) {
  form.SendCmd("");
  EXPECT_EQ(app.passes, 0);
  // The flag, not the port, decides: with the port still open nothing goes out.
  form.LED_Comport.SetChecked(false);
  form.SendCmd("HELP");
  EXPECT_EQ(app.passes, 0);
  EXPECT_EQ(peer.Read(std::chrono::milliseconds(50)), "");
  EXPECT_TRUE(app.messages.empty());
  EXPECT_TRUE(app.errors.empty());
}

TEST_F(CommandSender, ALineSentInsideThePauseGoesOutBetweenTwoLinesOfTheSequence) {
  int nested = 0;
  app.onPass = [&] {
    // The user clicks during the first line's pause, twice at different passes.
    if (app.passes == 10 || app.passes == 20) {
      ++nested;
      form.SendCmd("SET_AMP=5");
    }
  };
  form.SendCmd("USER_WAVE_START");
  app.onPass = nullptr;
  form.SendCmd("DA=1");
  const std::string wire = "USER_WAVE_START\rSET_AMP=5\rSET_AMP=5\rDA=1\r";
  EXPECT_EQ(peer.ReadExactly(wire.size()), wire);
  EXPECT_EQ(nested, 2);
  // Each nested line runs its own full pause inside the outer one.
  EXPECT_EQ(app.passes, 4 * 10001);
}

TEST_F(CommandSender, ADeviceThatVanishesMidLineEndsTheHandlerWithOneErrorBox) {
  // Longer than the terminal buffers, so the line is still going out when the board
  // goes; the board reads the first part and is then unplugged.
  const std::string line = "SET_FRQ=" + std::string(40000, '7');
  std::string seen;
  std::thread board([&] {
    seen = peer.ReadExactly(100);
    peer.Hangup();
  });
  bool reachedTheEnd = false;
  RunHandler(app, [&] {
    form.SendCmd(line);
    reachedTheEnd = true;
    form.SendCmd("SET_AMP=1");
  });
  board.join();
  // The bytes before it are on the wire, the rest and the carriage return are not.
  ASSERT_GE(seen.size(), 100u);
  EXPECT_LT(seen.size(), line.size());
  EXPECT_EQ(seen, line.substr(0, seen.size()));
  EXPECT_FALSE(reachedTheEnd);
  EXPECT_EQ(app.errors,
            std::vector<std::string>{PortError("WriteFile function failed", kPortCodes.gone)});
  EXPECT_LT(app.passes, 10001) << "no pause after the failed line";
  EXPECT_TRUE(form.LED_Comport.Checked());
  EXPECT_TRUE(form.ComPort.Connected());
  ASSERT_TRUE(app.RunUntil([&] { return !form.ComPort.Receiving(); }));
  // Every later line fails in the same way until the user closes.
  RunHandler(app, [&] { form.SendCmd("HELP"); });
  EXPECT_EQ(app.errors.size(), 2u);
  form.BtnClose.UserClick();
  EXPECT_FALSE(form.LED_Comport.Checked());
}

TEST_F(CommandSender, AWriteAfterTheCloseFailsAndReachesNoDescriptor) {
  // Closing the window closes the port but leaves the flag on; a later line must fail
  // rather than land on whatever reuses the number.
  form.RaiseClose();
  ASSERT_TRUE(form.LED_Comport.Checked());
  ASSERT_FALSE(form.ComPort.Connected());
  // Its slave end takes the lowest free numbers, the port's old one among them.
  PtyPeer other;
  RunHandler(app, [&] { form.SendCmd("HELP"); });
  ASSERT_EQ(app.errors.size(), 1u);
  EXPECT_EQ(app.errors[0], PortError("WriteFile function failed", kPortCodes.closed));
  EXPECT_EQ(app.passes, 1) << "only the error box's own pass: no pause";
  EXPECT_EQ(other.Read(std::chrono::milliseconds(50)), "");
}

}  // namespace
}  // namespace korvane
