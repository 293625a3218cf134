// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "app/main_form.h"
#include "tests/support/headless_services.h"
#include "tests/support/pty_peer.h"
#include "tests/support/wire_mark.h"

namespace korvane {
namespace {

// Checks what the wave, frequency, amplitude and offset buttons put on the wire. A click sends the
// field's text behind a command name and then keeps processing events for this many passes before
// it returns; a refused click takes none. The fixture opens the port first, and SentBeforeMark
// reads back what reached the peer. Since events run during the pause, a click can start inside
// another one, and one test pins down the resulting order.
constexpr long kPause = 10001;

class SettingCommands : public ::testing::Test {
 protected:
  // RaiseCreate comes before the open, and the assertion stops a test whose port did not open, as
  // its empty wire would otherwise look like a refused text.
  void SetUp() override {
    form.RaiseCreate();
    OpenOn(form, peer);
    ASSERT_TRUE(form.LED_Comport.Checked());
  }

  HeadlessServices app;
  TForm1 form{app};
  PtyPeer peer;
};

TEST_F(SettingCommands, SendsTheTextAsTypedWhenItsLengthFits) {
  struct Case {
    // Pointers to members let the table name a control without a form; they are bound to the
    // fixture's form inside the loop.
    TEdit TForm1::*field;
    TButton TForm1::*button;
    std::string text;
    std::string line;  // empty: nothing is sent
  };
  // Length alone decides. Wave takes 1 character, frequency 1 to 9, amplitude and offset up to 4:
  // "50000.000" has 9 and goes out, "50000.0001" has 10 and does not. Content is not judged, so
  // "abc" and "60000" are sent.
  const Case cases[] = {
      {&TForm1::ED_Wave, &TForm1::BtnWSend, "0", "SET_WAVE=0"},
      {&TForm1::ED_Wave, &TForm1::BtnWSend, "3", "SET_WAVE=3"},
      {&TForm1::ED_Wave, &TForm1::BtnWSend, "9", "SET_WAVE=9"},
      {&TForm1::ED_Wave, &TForm1::BtnWSend, " ", "SET_WAVE= "},
      {&TForm1::ED_Wave, &TForm1::BtnWSend, "12", ""},
      {&TForm1::ED_Wave, &TForm1::BtnWSend, "", ""},
      {&TForm1::ED_Frq, &TForm1::BtnFSend, "100.0", "SET_FRQ=100.0"},
      {&TForm1::ED_Frq, &TForm1::BtnFSend, "1", "SET_FRQ=1"},
      {&TForm1::ED_Frq, &TForm1::BtnFSend, "50000.000", "SET_FRQ=50000.000"},
      {&TForm1::ED_Frq, &TForm1::BtnFSend, "50000.0001", ""},
      {&TForm1::ED_Frq, &TForm1::BtnFSend, "60000", "SET_FRQ=60000"},
      {&TForm1::ED_Frq, &TForm1::BtnFSend, "1,5", "SET_FRQ=1,5"},
      {&TForm1::ED_Frq, &TForm1::BtnFSend, "", ""},
      {&TForm1::ED_Amp, &TForm1::BtnASend, "2000", "SET_AMP=2000"},
      {&TForm1::ED_Amp, &TForm1::BtnASend, "4095", "SET_AMP=4095"},
      {&TForm1::ED_Amp, &TForm1::BtnASend, "10000", ""},
      {&TForm1::ED_Amp, &TForm1::BtnASend, "-1", "SET_AMP=-1"},
      {&TForm1::ED_Amp, &TForm1::BtnASend, "abc", "SET_AMP=abc"},
      {&TForm1::ED_Amp, &TForm1::BtnASend, " 12 ", "SET_AMP= 12 "},
      {&TForm1::ED_Amp, &TForm1::BtnASend, "", ""},
      {&TForm1::ED_Off, &TForm1::BtnOSend, "0", "SET_OFF=0"},
      {&TForm1::ED_Off, &TForm1::BtnOSend, "4095", "SET_OFF=4095"},
      {&TForm1::ED_Off, &TForm1::BtnOSend, "40950", ""},
      {&TForm1::ED_Off, &TForm1::BtnOSend, "", ""},
  };
  for (const Case& c : cases) {
    TEdit& field = form.*c.field;
    field.UserSetText(c.text);
    // The counter runs on across cases, so it is reset here to count the passes of this one click.
    app.passes = 0;
    (form.*c.button).UserClick();
    EXPECT_EQ(app.passes, c.line.empty() ? 0 : kPause) << field.Name() << " '" << c.text << "'";
    // A sent line ends in a single "\r", so wave "3" arrives as "SET_WAVE=3\r".
    EXPECT_EQ(SentBeforeMark(form, peer), c.line.empty() ? "" : c.line + "\r")
        << field.Name() << " '" << c.text << "'";
    EXPECT_EQ(field.Text(), c.text) << "the field is left as typed";
  }
  EXPECT_TRUE(app.messages.empty());
  EXPECT_TRUE(app.errors.empty());
}

TEST_F(SettingCommands, TheStartTextsAreSentAsTheyStand) {
  // Each click returns only after its pause, so the lines arrive in the order of this list.
  for (TButton* button : {&form.BtnWSend, &form.BtnFSend, &form.BtnASend, &form.BtnOSend})
    button->UserClick();
  EXPECT_EQ(SentBeforeMark(form, peer), "SET_WAVE=0\rSET_FRQ=100.0\rSET_AMP=2000\rSET_OFF=0\r");
}

TEST_F(SettingCommands, TheFrequencyButtonLeavesTheSweepAlone) {
  // "abc" is no number and 7 lies below the frequency sent. Neither is complained about or
  // corrected, as this button does not touch the sweep fields.
  form.ED_Min.UserSetText("abc");
  form.ED_Max.UserSetText("7");
  form.BtnFSend.UserClick();
  EXPECT_EQ(SentBeforeMark(form, peer), "SET_FRQ=100.0\r");
  EXPECT_EQ(form.ED_Min.Text(), "abc");
  EXPECT_EQ(form.ED_Max.Text(), "7");
  EXPECT_EQ(form.ED_Wert.Text(), "1.000");
  EXPECT_EQ(form.SB_Frq.Position(), 0);
}

TEST_F(SettingCommands, AClickDuringItsOwnPauseSendsTheLineAgainRightAfterIt) {
  form.ED_Amp.UserSetText("12");
  // The hook runs inside the pause. Testing for exactly 50 makes it fire once, although the nested
  // clicks run passes, and so this hook, themselves. The counter is not reset here, so it must
  // still be below 50 when the click starts.
  app.onPass = [&] {
    if (app.passes == 50) {
      form.BtnASend.UserClick();
      // The first line's pause goes on with the other buttons' lines after the second copy.
      form.BtnOSend.UserClick();
    }
  };
  form.BtnASend.UserClick();
  app.onPass = nullptr;
  // The outer line is written before its pause, the second copy comes from pass 50, and SET_OFF
  // follows when the copy's own pause is over. Resuming the outer pause adds no further line.
  EXPECT_EQ(SentBeforeMark(form, peer), "SET_AMP=12\rSET_AMP=12\rSET_OFF=0\r");
}

TEST_F(SettingCommands, WithThePortClosedNothingIsSentOrShown) {
  form.BtnClose.UserClick();
  ASSERT_FALSE(form.LED_Comport.Checked());
  app.passes = 0;
  for (TButton* button : {&form.BtnWSend, &form.BtnFSend, &form.BtnASend, &form.BtnOSend})
    button->UserClick();
  // Zero passes means that the pause is skipped along with the line, so a click on a closed port
  // returns at once.
  EXPECT_EQ(app.passes, 0);
  EXPECT_TRUE(app.messages.empty());
  EXPECT_TRUE(app.errors.empty());
  EXPECT_EQ(form.ED_Wave.Text(), "0");
  EXPECT_EQ(form.ED_Frq.Text(), "100.0");
  EXPECT_EQ(form.ED_Amp.Text(), "2000");
  EXPECT_EQ(form.ED_Off.Text(), "0");
  // Opened again, the port carries only what is sent from now on.
  form.BtnOpen.UserClick();
  ASSERT_TRUE(form.LED_Comport.Checked());
  // The four clicks made while the port was closed were dropped, not queued for the next open.
  EXPECT_EQ(SentBeforeMark(form, peer), "");
}

}  // namespace
}  // namespace korvane
