// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <thread>

#include "app/handler_dispatch.h"
#include "app/main_form.h"
#include "base/errors.h"
#include "link/com_names.h"
#include "link/com_names_posix.h"
#include "tests/support/headless_services.h"
#include "tests/support/other_process.h"
#include "tests/support/runtime_dir.h"
#include "tests/support/sim_process.h"
#include "tests/support/spawn.h"

namespace korvane {
namespace {

// The program's core against korvane-sim, reached through the real port names in a runtime
// directory of the test process's own, so tests can run side by side.
class SimSession : public ::testing::Test {
 protected:
  void Start(int com, std::vector<std::string> options = {}) {
    options.insert(options.begin(), {"--com", std::to_string(com)});
    sim = std::make_unique<SimProcess>(KORVANE_SIM_PATH, options);
    OpenCom(com);
  }

  void OpenCom(int com) {
    form.RaiseCreate();
    form.CB_RX.UserSetChecked(true);
    form.CB_ComPort.UserPick(com - 1);
    form.BtnOpen.UserClick();
    ASSERT_EQ(form.StatusBar1.PanelText(0), "Comport = COM" + std::to_string(com));
    ASSERT_TRUE(app.messages.empty());
  }

  bool Listed(const std::string& line) {
    const auto& items = form.LB_RX.Items();
    return std::find(items.begin(), items.end(), line) != items.end();
  }

  HeadlessServices app;
  std::unique_ptr<SimProcess> sim;
  TForm1 form{app};
};

TEST_F(SimSession, OpensByNameAndAnswersCommands) {
  Start(13);
  // Program and board both use this run's own runtime directory.
  EXPECT_EQ(VirtualPortDir(), PrivateRuntimeDir() + "/korvane");
  EXPECT_EQ(ComDevicePath("COM13"), VirtualPortDir() + "/COM13");
  form.SendCmd("HELP");
  form.SendCmd("SET_FRQ=100.0");
  form.SendCmd("SET_WAVE=5");
  ASSERT_TRUE(app.RunUntil([&] { return Listed("ERR"); }));
  const auto& items = form.LB_RX.Items();
  ASSERT_GE(items.size(), 3u);
  EXPECT_NE(items.front().find("commands"), std::string::npos);
  EXPECT_EQ(items[items.size() - 2], "OK");
  EXPECT_EQ(items.back(), "ERR");
  EXPECT_TRUE(app.errors.empty());

  // The board keeps its line up between two opens of the program.
  const size_t before = items.size();
  form.BtnClose.UserClick();
  form.BtnOpen.UserClick();
  ASSERT_TRUE(form.LED_Comport.Checked());
  form.SendCmd("SET_AMP=100");
  ASSERT_TRUE(app.RunUntil([&] { return form.LB_RX.Items().size() == before + 1; }));
  EXPECT_EQ(form.LB_RX.Items().back(), "OK");
}

TEST_F(SimSession, TheDesignWaveformUploadVerifies) {
  Start(14);
  form.BtnWaveSend.UserClick();
  ASSERT_TRUE(app.RunUntil([&] { return !app.messages.empty(); }));
  EXPECT_EQ(app.messages, std::vector<std::string>{"Data Verify : ok"});
  EXPECT_TRUE(app.errors.empty());
}

TEST_F(SimSession, ABoardThatFailsVerificationSaysSo) {
  Start(15, {"--verify-fail"});
  form.BtnWaveSend.UserClick();
  ASSERT_TRUE(app.RunUntil([&] { return !app.messages.empty(); }));
  EXPECT_EQ(app.messages, std::vector<std::string>{"Data Verify : error"});
}

TEST_F(SimSession, AnUnpluggedBoardFailsTheNextWrite) {
  Start(16, {"--unplug-after", "3"});
  form.SendCmd("SET_WAVE=1");
  form.SendCmd("SET_WAVE=2");
  // The answers are read before the board goes: its unread output would be lost.
  ASSERT_TRUE(app.RunUntil([&] { return form.LB_RX.Items().size() == 2; }));
  form.SendCmd("SET_WAVE=3");
  EXPECT_EQ(sim->WaitExit(), 0);
  ASSERT_TRUE(app.RunUntil([&] { return !form.ComPort.Receiving(); }));
  struct stat info {};
  EXPECT_NE(lstat((VirtualPortDir() + "/COM16").c_str(), &info), 0) << "the name is gone";

  RunHandler(app, [&] { form.SendCmd("SET_WAVE=4"); });
  EXPECT_EQ(app.errors, std::vector<std::string>{"WriteFile function failed (win error code: 5)"});
  EXPECT_TRUE(form.LED_Comport.Checked());
  form.BtnClose.UserClick();
  form.BtnOpen.UserClick();
  EXPECT_EQ(app.messages, std::vector<std::string>{"Error : cant open port"});
}

TEST_F(SimSession, AnUploadStopsAtTheLineWhereTheBoardWasUnplugged) {
  Start(17, {"--unplug-after", "50"});
  form.BtnWaveSend.UserClick();
  ASSERT_EQ(app.errors.size(), 1u);
  EXPECT_EQ(app.errors[0], "WriteFile function failed (win error code: 5)");
  EXPECT_TRUE(app.messages.empty()) << "no verdict from a board that is gone";
  EXPECT_TRUE(form.LED_Comport.Checked());
}

// Whether the terminal has left exclusive mode within a few seconds, as seen by an open of
// this user (which exclusive mode refuses unless the user is root).
bool LeavesExclusiveMode(const std::string& path) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < end) {
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    int exclusive = 1;
    if (fd >= 0) {
      ioctl(fd, TIOCGEXCL, &exclusive);
      close(fd);
    }
    if (exclusive == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST_F(SimSession, AProgramKilledWhileItHeldTheBoardLeavesItToTheNext) {
  sim = std::make_unique<SimProcess>(KORVANE_SIM_PATH, std::vector<std::string>{"--com", "11"});
  OtherProcess killed([] {
    // Another run of the program, which never gets to close its port.
    auto* port = new TComPortN(*new HeadlessServices);
    port->SetPort("COM11");
    try {
      port->Open();
    } catch (const EComPort&) {
    }
    return port->Connected();
  });
  ASSERT_TRUE(killed.Took());
  kill(killed.Pid(), SIGKILL);
  killed.End();
  EXPECT_TRUE(LeavesExclusiveMode(sim->SlavePath()));
  OpenCom(11);
  form.SendCmd("SET_WAVE=1");
  EXPECT_TRUE(app.RunUntil([&] { return Listed("OK"); }));
}

bool Exists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

std::string LinkTarget(const std::string& link) {
  char target[256] = {};
  return readlink(link.c_str(), target, sizeof target - 1) > 0 ? target : "";
}

TEST(SimBoard, ASecondBoardOnANameInUseIsRefused) {
  auto first =
      std::make_unique<SimProcess>(KORVANE_SIM_PATH, std::vector<std::string>{"--com", "17"});
  const std::string link = VirtualPortDir() + "/COM17";
  ASSERT_EQ(LinkTarget(link), first->SlavePath());
  const std::string err = PrivateRuntimeDir() + "/second.err";
  // A board that took the name would run on: timeout ends it with status 124.
  const int status = std::system(
      ("timeout 10 " + std::string(KORVANE_SIM_PATH) + " --com 17 >/dev/null 2>" + err).c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::ifstream in(err);
  std::string message;
  std::getline(in, message);
  EXPECT_EQ(message, "korvane-sim: COM17 is in use by a running board (process " +
                         std::to_string(first->Pid()) + ")");
  EXPECT_EQ(LinkTarget(link), first->SlavePath()) << "the name still leads to the first";

  // A board killed outright leaves its link behind; the next board on the name replaces it.
  const std::string killed = first->SlavePath();
  ASSERT_EQ(first->Stop(SIGKILL), 128 + SIGKILL);
  EXPECT_EQ(LinkTarget(link), killed);
  SimProcess next(KORVANE_SIM_PATH, {"--com", "17"});
  EXPECT_EQ(LinkTarget(link), next.SlavePath());
  next.Stop(SIGTERM);
  EXPECT_FALSE(Exists(link));
  EXPECT_FALSE(Exists(VirtualPortLockPath(link))) << "the lock file taken over goes too";
}

TEST(SimBoard, RemovesItsPortNameWhenStopped) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SimProcess sim(KORVANE_SIM_PATH, {"--com", "18"});
    const std::string link = VirtualPortDir() + "/COM18";
    char target[256] = {};
    ASSERT_GT(readlink(link.c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(std::string(target), sim.SlavePath());
    struct stat info {};
    ASSERT_EQ(stat(VirtualPortDir().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_TRUE(Exists(VirtualPortLockPath(link)));
    EXPECT_EQ(sim.Stop(signal), 0);
    EXPECT_FALSE(Exists(link)) << signal;
    EXPECT_FALSE(Exists(VirtualPortLockPath(link))) << signal;
  }
}

// korvane-sim | true: the reader of the terminal's path is gone before the board writes it.
// That write must not kill the board, which would leave its name behind: it runs as the
// name's board and removes the name when stopped.
TEST(SimBoard, AReaderOfItsPathThatHasGoneNeitherKillsItNorLeavesItsName) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  close(out[0]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  // SIGPIPE starts with its default action, whatever the test runner set.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  const pid_t pid = Spawn(KORVANE_SIM_PATH, {"--com", "14"}, actions, &attributes);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  ASSERT_GT(pid, 0);
  const std::string link = VirtualPortDir() + "/COM14";
  for (int i = 0; i < 1000 && VirtualPortIn(VirtualPortDir(), "COM14") != VirtualPort::Live; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The board takes the signal only once it waits for commands, after the write.
  kill(pid, SIGTERM);
  std::optional<int> status = WaitForExit(pid, std::chrono::seconds(10));
  if (!status) {
    kill(pid, SIGKILL);
    status = WaitForExit(pid, std::chrono::seconds(10));
  }
  EXPECT_EQ(status, 0) << "ended by signal " << status.value_or(0) - 128;
  EXPECT_FALSE(Exists(link));
  EXPECT_FALSE(Exists(VirtualPortLockPath(link)));
}

// A program that sends the board commands with long answers and reads none: its way back
// fills up, and far more answers than it holds wait on the board's side. The descriptor of
// that program's open.
int SendUnread(const std::string& slavePath) {
  const int fd = open(slavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  termios raw{};
  tcgetattr(fd, &raw);
  cfmakeraw(&raw);
  tcsetattr(fd, TCSANOW, &raw);
  std::string help;
  for (int i = 0; i < 2000; ++i) help += "HELP\r";
  // Bounded waits: until the lines are out, then until the way back holds what it can.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (size_t at = 0; at < help.size() && std::chrono::steady_clock::now() < end;) {
    const ssize_t n = write(fd, help.data() + at, help.size() - at);
    if (n > 0) at += static_cast<size_t>(n);
  }
  for (int waiting = 0; waiting < 4095 && std::chrono::steady_clock::now() < end;) {
    ioctl(fd, FIONREAD, &waiting);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return fd;
}

TEST(SimBoard, StopsOnEachSignalWhileNobodyReadsItsAnswers) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SimProcess sim(KORVANE_SIM_PATH, {"--com", "19"});
    const int fd = SendUnread(sim.SlavePath());
    ASSERT_GE(fd, 0);
    int waiting = 0;
    ASSERT_EQ(ioctl(fd, FIONREAD, &waiting), 0);
    ASSERT_GE(waiting, 4095) << "the way back is full";
    EXPECT_EQ(sim.Stop(signal, std::chrono::seconds(5)), 0) << signal;
    close(fd);
    const std::string link = VirtualPortDir() + "/COM19";
    EXPECT_FALSE(Exists(link)) << signal;
    EXPECT_FALSE(Exists(VirtualPortLockPath(link))) << signal;
  }
}

TEST_F(SimSession, ANewProgramNeverGetsAnswersThePreviousOneLeftUnread) {
  sim = std::make_unique<SimProcess>(KORVANE_SIM_PATH, std::vector<std::string>{"--com", "12"});
  const int earlier = SendUnread(sim->SlavePath());
  ASSERT_GE(earlier, 0);
  close(earlier);
  // A terminal carries no sign of who wrote a byte: a program that opens in the very instant
  // another closes can be handed what the other left. A program that opens after the board
  // has seen the close, as any person or script does, gets nothing of it.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  OpenCom(12);
  form.SendCmd("SET_WAVE=1");
  ASSERT_TRUE(app.RunUntil([&] { return Listed("OK"); }));
  // Whatever was still on its way would have come by the time a second answer has.
  form.SendCmd("SET_WAVE=2");
  ASSERT_TRUE(app.RunUntil([&] { return form.LB_RX.Items().size() >= 2; }));
  EXPECT_EQ(form.LB_RX.Items(), (std::vector<std::string>{"OK", "OK"}));
}

}  // namespace
}  // namespace korvane
