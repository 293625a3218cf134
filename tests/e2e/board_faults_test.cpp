// SPDX-License-Identifier: MIT
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "link/com_names.h"
#include "tests/support/headless_services.h"
#include "tests/support/other_process.h"
#include "tests/support/sim_process.h"

namespace korvane {
namespace {

constexpr const char* kWriteGone = "WriteFile function failed (win error code: 5)";

// Threads of this process: the watcher of an open port is one of them.
int ThreadCount() {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (const dirent* entry = readdir(dir))
      if (entry->d_name[0] != '.') ++count;
    closedir(dir);
  }
  return count;
}

// The core against korvane-sim when the board misbehaves. Each test process registers its
// boards in a runtime directory of its own, so tests run side by side on any names.
class BoardFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    form.RaiseCreate();
    form.CB_RX.UserSetChecked(true);
    threadsClosed = ThreadCount();
  }

  // A board on COM<com>, plugged in.
  void Plug(int com, const std::vector<std::string>& options = {},
            SimProcess::Group group = SimProcess::Group::Shared) {
    std::vector<std::string> arguments = {"--com", std::to_string(com)};
    arguments.insert(arguments.end(), options.begin(), options.end());
    sim = std::make_unique<SimProcess>(KORVANE_SIM_PATH, arguments, group);
    form.CB_ComPort.UserPick(com - 1);
  }

  void Open() {
    form.BtnOpen.UserClick();
    ASSERT_TRUE(form.LED_Comport.Checked());
    ASSERT_TRUE(form.ComPort.Receiving());
  }

  bool Listed(const std::string& line) {
    const auto& items = form.LB_RX.Items();
    return std::find(items.begin(), items.end(), line) != items.end();
  }

  // The board answers a setting command again.
  void ExpectAnswered() {
    form.LB_RX.Clear();
    form.BtnWSend.UserClick();
    EXPECT_TRUE(app.RunUntil([&] { return Listed("OK"); }));
  }

  HeadlessServices app;
  TForm1 form{app};
  std::unique_ptr<SimProcess> sim;
  int threadsClosed = 0;
};

enum class Moment { Idle, Receiving, Uploading };

class Unplug : public BoardFaults, public ::testing::WithParamInterface<Moment> {};

// Pulled out at any moment: the watcher ends instead of spinning, each command that fails
// shows one error box, the connection flag stays on, and close and open work once the board
// is back.
TEST_P(Unplug, StopsTheWatcherAndRecoversOnceTheBoardIsBack) {
  const int com = 2 + static_cast<int>(GetParam());
  size_t uploadErrors = 0;
  switch (GetParam()) {
    case Moment::Idle:
      Plug(com);
      Open();
      ExpectAnswered();
      // A stop request: the board closes its end, and its name goes, as with a USB device.
      ASSERT_EQ(sim->Stop(SIGTERM), 0);
      break;
    case Moment::Receiving:
      Plug(com, {"--flood", "10000000"});
      Open();
      form.BtnWSend.UserClick();
      ASSERT_TRUE(app.RunUntil([&] { return form.LB_RX.Items().size() > 2000; }));
      // Killed in full flow: the board cannot tidy anything up.
      sim->Signal(SIGKILL);
      ASSERT_TRUE(sim->WaitExit().has_value());
      break;
    case Moment::Uploading:
      Plug(com, {"--unplug-after", "50"});
      Open();
      form.BtnWaveSend.UserClick();
      uploadErrors = 1;
      EXPECT_EQ(form.ED_Status.Text(), "OK");
      EXPECT_TRUE(sim->WaitExit().has_value());
      break;
  }
  ASSERT_EQ(app.errors, std::vector<std::string>(uploadErrors, kWriteGone));

  EXPECT_TRUE(app.RunUntil([&] { return !form.ComPort.Receiving(); }));
  EXPECT_TRUE(app.RunUntil([&] { return ThreadCount() == threadsClosed; }))
      << "the watcher thread has ended";
  // Whatever arrived before the unplug was listed whole and in order.
  const auto& items = form.LB_RX.Items();
  for (size_t i = 1; GetParam() == Moment::Receiving && i < items.size(); ++i)
    ASSERT_EQ(items[i], "LINE=" + std::to_string(i)) << i;

  form.BtnWSend.UserClick();
  form.BtnFSend.UserClick();
  EXPECT_EQ(app.errors, std::vector<std::string>(uploadErrors + 2, kWriteGone));
  EXPECT_TRUE(form.LED_Comport.Checked()) << "only close ends the connection";

  form.BtnClose.UserClick();
  EXPECT_FALSE(form.LED_Comport.Checked());
  EXPECT_EQ(form.StatusBar1.PanelText(0), "Comport = closed");
  Plug(com);
  Open();
  ExpectAnswered();
  EXPECT_EQ(app.errors.size(), uploadErrors + 2);
  EXPECT_TRUE(app.messages.empty());
}

std::string MomentName(const ::testing::TestParamInfo<Moment>& info) {
  static const char* const names[] = {"WhileIdle", "WhileReceiving", "DuringAnUpload"};
  return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Moments, Unplug,
                         ::testing::Values(Moment::Idle, Moment::Receiving, Moment::Uploading),
                         MomentName);

// Another program's hold on the device, the way a serial terminal program takes it: its own
// open and an exclusive lock.
bool TakeLikeATerminalProgram(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  return fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
}

TEST_F(BoardFaults, APortThatAnotherProgramHoldsDoesNotOpen) {
  Plug(7);
  {
    OtherProcess other([&] { return TakeLikeATerminalProgram(sim->SlavePath()); });
    ASSERT_TRUE(other.Took());
    form.BtnOpen.UserClick();
    EXPECT_EQ(app.messages, std::vector<std::string>{"Error : cant open port"});
    EXPECT_FALSE(form.LED_Comport.Checked());
    EXPECT_EQ(form.StatusBar1.PanelText(0), "Comport = closed");
    EXPECT_TRUE(form.BtnOpen.Enabled());
  }
  // Once it lets go, the port is ours, and now keeps the other program out in turn.
  Open();
  EXPECT_FALSE(OtherProcess([&] { return TakeLikeATerminalProgram(sim->SlavePath()); }).Took());
  ExpectAnswered();
  EXPECT_TRUE(app.errors.empty());
}

// A board that no longer reads fills the line until a byte cannot go out within the write
// time-out: that command fails with its one error box, and once the board reads again the
// next commands get through.
TEST_F(BoardFaults, ABoardThatStopsReadingTimesTheWriteOut) {
  Plug(6, {}, SimProcess::Group::Own);
  Open();
  sim->Signal(SIGSTOP);
  form.ED_Debug.UserSetText(std::string(1000, 'A'));
  int sent = 0;
  // The line holds some kilobytes before it refuses more.
  while (app.errors.empty() && sent < 100) {
    form.BtnDebug.UserClick();
    ++sent;
  }
  sim->Signal(SIGCONT);
  EXPECT_EQ(app.errors,
            std::vector<std::string>{"WriteFile function failed (win error code: 110)"});
  EXPECT_GT(sent, 1);
  EXPECT_TRUE(form.LED_Comport.Checked());

  // The first command completes the cut-off line, so the board rejects it; the next is
  // whole.
  form.BtnWSend.UserClick();
  ExpectAnswered();
  EXPECT_EQ(app.errors.size(), 1u);
}

TEST_F(BoardFaults, AHundredThousandLinesAtFullSpeedAreListedInOrder) {
  constexpr size_t kLines = 100000;
  Plug(8, {"--flood", std::to_string(kLines)});
  Open();
  form.BtnWSend.UserClick();
  ASSERT_TRUE(app.RunUntil([&] { return form.LB_RX.Items().size() >= kLines + 1; },
                           std::chrono::minutes(2)));
  const auto& items = form.LB_RX.Items();
  ASSERT_EQ(items.size(), kLines + 1);
  EXPECT_EQ(items[0], "OK");
  for (size_t i = 1; i <= kLines; ++i) ASSERT_EQ(items[i], "LINE=" + std::to_string(i)) << i;
  EXPECT_TRUE(form.ComPort.Receiving());
}

}  // namespace
}  // namespace korvane
