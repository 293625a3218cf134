// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "tests/support/headless_services.h"
#include "tests/support/pty_peer.h"
#include "tests/support/wire_mark.h"

namespace korvane {
namespace {

using Items = std::vector<std::string>;

// Clicks the real form's console controls with a pseudo-terminal standing in for the board. Sent
// text is read back at the peer; the peer's answers go through the receiver into RxLine and, once
// a carriage return ends them, into LB_RX if CB_RX is ticked. Tests set app.passes to zero before
// a click, because the passes counted afterwards show whether a line was sent.
class DebugConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    form.RaiseCreate();
    OpenOn(form, peer);
    // With the flag off, sending drops each line silently, and the tests would fail far from the
    // cause.
    ASSERT_TRUE(form.LED_Comport.Checked());
  }

  // The board answers; returns once the receiver has got as far as done says.
  void Answer(const std::string& bytes, const std::function<bool()>& done) {
    peer.Write(bytes);
    // A failed assertion here leaves only this helper; the calling test goes on to its own checks.
    ASSERT_TRUE(app.RunUntil(done)) << "after " << bytes;
  }

  HeadlessServices app;
  TForm1 form{app};
  PtyPeer peer;
};

TEST_F(DebugConsole, SendsTheStartTextAndDoesNotListTheAnswerUnlessEnabled) {
  app.passes = 0;
  form.BtnDebug.UserClick();
  // 10001 passes are one full pause after a sent line, so exactly one line went out.
  EXPECT_EQ(app.passes, 10001);
  EXPECT_EQ(SentBeforeMark(form, peer), std::string({72, 69, 76, 80, 13}));
  // The answer completes before the check box is ticked, so only the later line is listed.
  Answer("commands: SET_WAVE", [&] { return form.RxLine == "commands: SET_WAVE"; });
  // The carriage return comes separately, so an empty RxLine proves that the line ended while the
  // box was still unticked.
  Answer("\r", [&] { return form.RxLine.empty(); });
  form.CB_RX.UserSetChecked(true);
  Answer("READY\r", [&] { return !form.LB_RX.Items().empty(); });
  EXPECT_EQ(form.LB_RX.Items(), Items{"READY"});
  EXPECT_TRUE(app.messages.empty());
}

TEST_F(DebugConsole, SendsTheTextAsTypedAndLeavesItInTheField) {
  struct Case {
    std::string text, wire;
  };
  // Nothing is trimmed or checked before sending: the spaces stay, and 9999 goes out although the
  // board would refuse it. An empty field sends nothing, not even the carriage return, and the
  // last case leaves as one byte.
  const Case cases[] = {
      {"", ""},
      {" help ", " help \r"},
      {"SET_AMP=9999", "SET_AMP=9999\r"},
      {"\xe4", "\xe4\r"},
  };
  for (const Case& c : cases) {
    form.ED_Debug.UserSetText(c.text);
    app.passes = 0;
    form.BtnDebug.UserClick();
    EXPECT_EQ(app.passes, c.wire.empty() ? 0 : 10001) << "'" << c.text << "'";
    EXPECT_EQ(SentBeforeMark(form, peer), c.wire) << "'" << c.text << "'";
    EXPECT_EQ(form.ED_Debug.Text(), c.text);
  }
  form.ED_Debug.UserSetText("HELP");
  form.BtnDebug.UserClick();
  form.BtnDebug.UserClick();
  EXPECT_EQ(SentBeforeMark(form, peer), "HELP\rHELP\r");
  EXPECT_EQ(form.ED_Debug.Text(), "HELP");
  EXPECT_TRUE(form.LB_RX.Items().empty()) << "sent lines are not listed";
}

TEST_F(DebugConsole, ClearingKeepsTheLineBeingReceived) {
  form.CB_RX.UserSetChecked(true);
  // OLD is complete and listed, while HAL has no carriage return yet and waits in RxLine.
  Answer("OLD\rHAL", [&] { return form.RxLine == "HAL"; });
  ASSERT_EQ(form.RxLine, "HAL");
  ASSERT_EQ(form.LB_RX.Items(), Items{"OLD"});
  form.BtnClr.UserClick();
  EXPECT_TRUE(form.LB_RX.Items().empty());
  EXPECT_EQ(form.RxLine, "HAL");
  Answer("F\rNEXT\r", [&] { return form.LB_RX.Items().size() == 2; });
  // The F joins the HAL that survived the clearing, so the list shows HALF and not a lone F.
  EXPECT_EQ(form.LB_RX.Items(), (Items{"HALF", "NEXT"}));
}

TEST_F(DebugConsole, AVerdictTypedIntoTheConsoleIsOnlySent) {
  form.CB_RX.UserSetChecked(true);
  form.ED_Debug.UserSetText("VERIFY=OK");
  form.BtnDebug.UserClick();
  EXPECT_EQ(SentBeforeMark(form, peer), "VERIFY=OK\r");
  EXPECT_TRUE(app.messages.empty());
  EXPECT_TRUE(form.LB_RX.Items().empty());
  // The same text from the board is the verdict.
  Answer("VERIFY=OK\r", [&] { return !app.messages.empty(); });
  // The receiver acts on the text, not the sender, so the message box appears only now; the
  // verdict is listed like any other line.
  EXPECT_EQ(app.messages, Items{"Data Verify : ok"});
  EXPECT_EQ(form.LB_RX.Items(), Items{"VERIFY=OK"});
}

TEST_F(DebugConsole, WithThePortClosedNothingIsSentOrShown) {
  form.BtnClose.UserClick();
  ASSERT_FALSE(form.LED_Comport.Checked());
  app.passes = 0;
  form.BtnDebug.UserClick();
  EXPECT_EQ(app.passes, 0);
  EXPECT_TRUE(app.messages.empty());
  EXPECT_TRUE(app.errors.empty());
  EXPECT_EQ(form.ED_Debug.Text(), "HELP");
  form.BtnOpen.UserClick();
  ASSERT_TRUE(form.LED_Comport.Checked());
  // The click made while the port was closed was dropped, not queued, so opening again sends
  // nothing.
  EXPECT_EQ(SentBeforeMark(form, peer), "");
}

}  // namespace
}  // namespace korvane
