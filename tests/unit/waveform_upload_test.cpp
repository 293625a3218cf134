// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "tests/support/headless_services.h"
#include "tests/support/pty_peer.h"
#include "tests/support/wire_mark.h"

namespace korvane {
namespace {

constexpr const char* kUnchecked = "? (please check Waveform)";

// The 2n + 4 lines of an upload, each with its carriage return, as the board receives them.
std::string UploadWire(int bits, const std::vector<std::string>& lines) {
  std::string wire = "USER_WAVE_WIDTH=" + std::to_string(bits) + "\rUSER_WAVE_START\r";
  for (const std::string& line : lines) wire += "DA=" + line + "\r";
  wire += "USER_WAVE_VERIFY\r";
  for (const std::string& line : lines) wire += "VF=" + line + "\r";
  return wire + "USER_WAVE_STOP\r";
}

// The pass inside the pause of the upload's k-th line (from 1); pass 1 is the one before
// the first line.
constexpr long InPauseOfLine(int k) {
  return 1 + 10001L * (k - 1) + 5000;
}

class WaveformUpload : public testing::Test {
 protected:
  void SetUp() override {
    form.RaiseCreate();
    design = form.M_Waveform.Lines();
    form.PB1.Observer = [this] { positions.push_back(form.PB1.Position()); };
  }

  void Open(PtyPeer& on) {
    OpenOn(form, on);
    ASSERT_TRUE(form.LED_Comport.Checked());
  }

  // Runs action once, from inside the pass with that number, counted from the click.
  void AtPass(long pass, std::function<void()> action) {
    app.passes = 0;
    app.onPass = [this, pass, action = std::move(action), done = false]() mutable {
      if (done || app.passes != pass) return;
      done = true;
      action();
    };
  }

  // In the pause of "DA=" line 5, the eighth line: reads what went out, closes the port,
  // then runs afterClose.
  void CloseDuringTheUpload(std::function<void()> afterClose = nullptr) {
    AtPass(InPauseOfLine(8), [this, afterClose] {
      std::string sent = "USER_WAVE_WIDTH=7\rUSER_WAVE_START\r";
      for (int i = 0; i <= 5; ++i) sent += "DA=" + design[i] + "\r";
      EXPECT_EQ(peer.ReadExactly(sent.size()), sent);
      form.BtnClose.UserClick();
      if (afterClose) afterClose();
    });
  }

  HeadlessServices app;
  TForm1 form{app};
  PtyPeer peer;
  std::vector<std::string> design;
  std::vector<int> positions;  // PB1's position at every change of the bar
};

TEST_F(WaveformUpload, SendsTheDesignListWithWriteThenVerify) {
  Open(peer);
  std::string statusDuring;
  AtPass(1, [&] { statusDuring = form.ED_Status.Text(); });
  form.BtnWaveSend.UserClick();

  const std::string wire = SentBeforeMark(form, peer);
  EXPECT_EQ(wire, UploadWire(7, design));
  EXPECT_EQ(std::count(wire.begin(), wire.end(), '\r'), 260);
  EXPECT_TRUE(wire.starts_with("USER_WAVE_WIDTH=7\rUSER_WAVE_START\rDA=2047\rDA=2097\r"));
  EXPECT_EQ(statusDuring, "please wait...");
  EXPECT_EQ(form.PB1.Max(), 258);
  EXPECT_EQ(form.PB1.Position(), 255);
  // The first change is the new maximum; then one position before every data line.
  std::vector<int> expected{0};
  for (int i = 0; i < 256; ++i) expected.push_back(i);
  EXPECT_EQ(positions, expected);
  EXPECT_EQ(form.ED_Status.Text(), "OK");
  EXPECT_TRUE(form.BtnSave.Enabled());
  EXPECT_TRUE(form.BtnWaveSend.Enabled());
  EXPECT_FALSE(form.BtnCheck.Enabled());
  EXPECT_TRUE(app.messages.empty());
  EXPECT_TRUE(app.errors.empty());
}

TEST_F(WaveformUpload, SendsAOneLineListWithItsLeadingZeros) {
  Open(peer);
  form.M_Waveform.UserSetText("0099");
  form.BtnCheck.UserClick();
  ASSERT_EQ(form.ED_Status.Text(), "OK");
  positions.clear();
  form.BtnWaveSend.UserClick();

  EXPECT_EQ(SentBeforeMark(form, peer),
            "USER_WAVE_WIDTH=7\rUSER_WAVE_START\rDA=0099\rUSER_WAVE_VERIFY\rVF=0099\r"
            "USER_WAVE_STOP\r");
  EXPECT_EQ(form.PB1.Max(), 4);
  // The new maximum with the bar still at 0, then one position per data line.
  EXPECT_EQ(positions, (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(form.ED_Status.Text(), "OK");
}

TEST_F(WaveformUpload, SendsNothingUnlessTheListHasPassedTheCheck) {
  Open(peer);
  struct Case {
    const char* list;
    bool check;
    const char* status;
  };
  const Case cases[] = {{"1\r\n2\r\n", false, kUnchecked},
                        {"1\r\nx\r\n", true, "Error : wrong char, line=1"}};
  for (const Case& c : cases) {
    form.M_Waveform.UserSetText(c.list);
    if (c.check) form.BtnCheck.UserClick();
    ASSERT_EQ(form.ED_Status.Text(), c.status);
    positions.clear();
    // Straight to the handler: its own test of the status, not the disabled button, refuses.
    form.BtnWaveSendClick(&form.BtnWaveSend);
    EXPECT_EQ(SentBeforeMark(form, peer), "") << c.list;
    EXPECT_EQ(form.ED_Status.Text(), c.status);
    EXPECT_TRUE(positions.empty());
  }
  EXPECT_TRUE(app.messages.empty());
}

TEST_F(WaveformUpload, AClickDuringAnUploadStartsNoSecondOne) {
  Open(peer);
  AtPass(InPauseOfLine(10), [&] {
    // A new list that passes its check enables the button and writes "OK" again.
    form.M_Waveform.UserSetText("1\r\n2\r\n");
    form.BtnCheck.UserClick();
    ASSERT_EQ(form.ED_Status.Text(), "OK");
    ASSERT_TRUE(form.BtnWaveSend.Enabled());
    form.BtnWaveSend.UserClick();
  });
  form.BtnWaveSend.UserClick();
  EXPECT_EQ(SentBeforeMark(form, peer), UploadWire(7, design));
  // Once the first upload has ended a new click uploads the new list.
  app.onPass = nullptr;
  form.BtnWaveSend.UserClick();
  EXPECT_EQ(SentBeforeMark(form, peer), UploadWire(7, {"1", "2"}));
}

struct ChangeDuringUpload {
  const char* name;
  long pass;
  std::function<void(TForm1&)> change;
  std::string memoAfter;
  const char* statusAfter;
};

void PrintTo(const ChangeDuringUpload& change, std::ostream* out) {
  *out << change.name;
}

class ChangesDuringAnUpload : public WaveformUpload,
                              public testing::WithParamInterface<ChangeDuringUpload> {};

TEST_P(ChangesDuringAnUpload, NeverReachTheWire) {
  Open(peer);
  const std::string dir = (std::filesystem::temp_directory_path() /
                           ("korvane-upload-" + std::to_string(std::random_device{}())))
                              .string();
  ASSERT_TRUE(std::filesystem::create_directory(dir));
  std::ofstream(dir + "/load.csv", std::ios::binary) << "5\r\n6\r\n";
  app.dialogAnswers.push_back(dir + "/load.csv");
  AtPass(GetParam().pass, [&] { GetParam().change(form); });
  form.BtnWaveSend.UserClick();
  std::filesystem::remove_all(dir);

  EXPECT_EQ(SentBeforeMark(form, peer), UploadWire(7, design));
  EXPECT_EQ(form.M_Waveform.Text(), GetParam().memoAfter);
  EXPECT_EQ(form.ED_Status.Text(), GetParam().statusAfter);
  EXPECT_TRUE(app.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangesDuringAnUpload,
    testing::Values(
        // Before the width line goes out.
        ChangeDuringUpload{"Width", 1, [](TForm1& f) { f.CB_Width.UserPick(11); },
                           DesignWaveformText(), kUnchecked},
        ChangeDuringUpload{"EditAmongDataLines", InPauseOfLine(20),
                           [](TForm1& f) { f.M_Waveform.UserSetText("1\r\n2\r\n3\r\n"); },
                           "1\r\n2\r\n3\r\n", kUnchecked},
        ChangeDuringUpload{"EditAmongVerifyLines", InPauseOfLine(200),
                           [](TForm1& f) { f.M_Waveform.UserSetText("0004\r\n"); }, "0004\r\n",
                           kUnchecked},
        // The load runs the check, which passes the new list.
        ChangeDuringUpload{"Load", InPauseOfLine(20), [](TForm1& f) { f.BtnLoad.UserClick(); },
                           "5\r\n6\r\n", "OK"}),
    [](const testing::TestParamInfo<ChangeDuringUpload>& info) { return info.param.name; });

TEST_F(WaveformUpload, AListChangedDuringTheUploadStaysUnchecked) {
  Open(peer);
  AtPass(InPauseOfLine(50), [&] { form.M_Waveform.UserSetText("1\r\n2\r\n"); });
  form.BtnWaveSend.UserClick();
  SentBeforeMark(form, peer);
  EXPECT_EQ(form.ED_Status.Text(), kUnchecked);
  EXPECT_TRUE(form.BtnCheck.Enabled());
  EXPECT_FALSE(form.BtnSave.Enabled());
  EXPECT_FALSE(form.BtnWaveSend.Enabled());

  // The handlers themselves refuse the unchecked list.
  app.dialogAnswers.push_back("/nonexistent/never-written.csv");
  form.BtnSaveClick(&form.BtnSave);
  EXPECT_TRUE(app.dialogs.empty());
  form.BtnWaveSendClick(&form.BtnWaveSend);
  EXPECT_EQ(SentBeforeMark(form, peer), "");
}

TEST_F(WaveformUpload, WithThePortClosedItSaysSoAndSendsNothing) {
  ASSERT_FALSE(form.LED_Comport.Checked());
  form.BtnWaveSend.UserClick();
  EXPECT_EQ(app.messages, (std::vector<std::string>{"Error : port closed"}));
  EXPECT_EQ(form.ED_Status.Text(), "OK");
  EXPECT_TRUE(app.errors.empty());

  // Nothing was sent: the board gets the whole list once the port is open.
  Open(peer);
  form.BtnWaveSend.UserClick();
  EXPECT_EQ(SentBeforeMark(form, peer), UploadWire(7, design));
}

TEST_F(WaveformUpload, APortClosedDuringTheUploadStopsIt) {
  Open(peer);
  CloseDuringTheUpload();
  form.BtnWaveSend.UserClick();

  EXPECT_EQ(app.messages, (std::vector<std::string>{"Error : port closed"}));
  EXPECT_TRUE(app.errors.empty());
  EXPECT_EQ(form.ED_Status.Text(), "OK");
  EXPECT_EQ(form.PB1.Position(), 5) << "the bar stops at the last line that went out";

  // A new upload after reopening runs in full.
  app.onPass = nullptr;
  Open(peer);
  form.BtnWaveSend.UserClick();
  EXPECT_EQ(SentBeforeMark(form, peer), UploadWire(7, design));
}

// A close and open inside one pause, even onto the same port, is another connection: the
// upload ends there, and the board behind it never gets data without a width and start.
TEST_F(WaveformUpload, AReopenDuringTheUploadStopsIt) {
  PtyPeer other;
  for (PtyPeer* next : {&peer, &other}) {
    SCOPED_TRACE(next == &peer ? "the same port" : "another port");
    app.messages.clear();
    Open(peer);
    CloseDuringTheUpload([&] { OpenOn(form, *next); });
    form.BtnWaveSend.UserClick();

    EXPECT_EQ(app.messages, (std::vector<std::string>{"Error : port closed"}));
    EXPECT_TRUE(app.errors.empty());
    EXPECT_EQ(form.ED_Status.Text(), "OK");
    EXPECT_EQ(form.PB1.Position(), 5);
    ASSERT_TRUE(form.LED_Comport.Checked()) << "the new connection stays open";
    EXPECT_EQ(SentBeforeMark(form, *next), "");
    app.onPass = nullptr;
    form.BtnClose.UserClick();
  }
}

TEST_F(WaveformUpload, AWriteErrorEndsInTheErrorBoxAndTheUserCanRetry) {
  Open(peer);
  AtPass(InPauseOfLine(8), [&] { peer.Hangup(); });
  form.BtnWaveSend.UserClick();

  ASSERT_EQ(app.errors.size(), 1u);
  EXPECT_TRUE(app.errors[0].starts_with("WriteFile function failed")) << app.errors[0];
  EXPECT_TRUE(app.messages.empty());
  EXPECT_EQ(form.ED_Status.Text(), "OK");

  // Another board on the same name: the retry starts and sends everything.
  app.onPass = nullptr;
  form.BtnClose.UserClick();
  PtyPeer second;
  Open(second);
  form.BtnWaveSend.UserClick();
  EXPECT_EQ(SentBeforeMark(form, second), UploadWire(7, design));
  EXPECT_EQ(app.errors.size(), 1u);
}

}  // namespace
}  // namespace korvane
