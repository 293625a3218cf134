// SPDX-License-Identifier: MIT
// Opening a port that another process holds, in each way a process can hold a terminal,
// over real pseudo-terminals. Each test looks only at terminals it made itself.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "base/errors.h"
#include "link/com_port.h"
#include "link/uucp_lock.h"
#include "tests/support/headless_services.h"
#include "tests/support/other_process.h"
#include "tests/support/pty_peer.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

constexpr const char* kHeld = "Unable to open com port (win error code: 16)";
constexpr const char* kNoDevice = "Unable to open com port (win error code: 25)";

int OpenTerminal(const std::string& path) {
  return open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A port on a pseudo-terminal of its own, with UUCP locks in a folder of its own.
class PortHolders : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/korvane-locks-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    lockDir = dir;
    port.Roots.lock = lockDir;
    port.Resolver = [this](const std::string&) { return path; };
  }
  void TearDown() override { fs::remove_all(lockDir); }

  // What the open raises; "" when it succeeds.
  std::string OpenError() {
    try {
      port.Open();
    } catch (const EComPort& e) {
      EXPECT_FALSE(port.Connected());
      return e.what();
    }
    EXPECT_TRUE(port.Connected());
    return "";
  }

  std::string LockFile() { return UucpLockPath(port.Roots, peer.SlavePath()); }
  void WriteLock(const std::string& text) { std::ofstream(LockFile()) << text; }
  // Dates the file back, past the time a lock may take to be written.
  static void Age(const std::string& file) {
    const timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 60, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
  }

  HeadlessServices app;
  PtyPeer peer;
  std::string path = peer.SlavePath();
  std::string lockDir;
  TComPortN port{app};
};

struct Hold {
  const char* how;
  std::function<bool(const std::string& path)> take;
  const char* error = kHeld;
};

class HeldTerminal : public PortHolders, public ::testing::WithParamInterface<Hold> {};

TEST_P(HeldTerminal, DoesNotOpenUntilTheHolderHasGone) {
  OtherProcess other([&] { return GetParam().take(path); });
  ASSERT_TRUE(other.Took());
  EXPECT_EQ(OpenError(), GetParam().error);
  other.End();
  // A holder that ends well leaves exclusive mode as it found it (a killed one: below).
  ioctl(peer.SlaveFd(), TIOCNXCL);
  EXPECT_EQ(OpenError(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, HeldTerminal,
    ::testing::Values(
        // A terminal program or a script: both would read, and split the board's replies.
        Hold{"PlainOpen", [](const std::string& p) { return OpenTerminal(p) >= 0; }},
        // Root's open passes the exclusive mode: the holder is seen all the same.
        Hold{"ExclusiveMode",
             [](const std::string& p) {
               const int fd = OpenTerminal(p);
               return fd >= 0 && ioctl(fd, TIOCEXCL) == 0;
             }},
        Hold{"Flock",
             [](const std::string& p) {
               const int fd = OpenTerminal(p);
               return fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
             },
             "Unable to open com port (win error code: 11)"},
        // A shell's terminal: the session keeps it after the shell's descriptors are gone.
        Hold{"ControllingTerminal",
             [](const std::string& p) {
               const int fd = setsid() < 0 ? -1 : OpenTerminal(p);
               return fd >= 0 && ioctl(fd, TIOCSCTTY, 0) == 0 && close(fd) == 0;
             }}),
    [](const ::testing::TestParamInfo<Hold>& info) { return info.param.how; });

TEST_F(PortHolders, TellWhoHoldsTheTerminal) {
  OtherProcess reader([&] { return OpenTerminal(path) >= 0; });
  ASSERT_TRUE(reader.Took());
  const int fd = OpenTerminal(path);
  ASSERT_GE(fd, 0);
  TerminalId terminal;
  ASSERT_TRUE(IdentifyTerminal(fd, path, terminal));
  close(fd);
  EXPECT_EQ(terminal.path, path);
  const TerminalHolders holders = FindHolders({}, terminal, getpid());
  ASSERT_EQ(holders.open.size(), 1u) << "the test's own descriptors do not count";
  EXPECT_EQ(holders.open[0].pid, reader.Pid());
  EXPECT_FALSE(holders.open[0].name.empty());
  EXPECT_TRUE(holders.masters.empty());
  EXPECT_TRUE(holders.controlling.empty());
}

TEST_F(PortHolders, AHolderWithThousandsOfDescriptorsIsSeen) {
  // More than one read of its descriptor folder takes: the terminal is the last of them.
  constexpr int kDescriptors = 4000;
  OtherProcess many([&] {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    for (int i = 0; i < kDescriptors; ++i)
      if (open("/dev/null", O_RDONLY) < 0) return false;
    return OpenTerminal(path) >= 0;
  });
  if (!many.Took()) GTEST_SKIP() << "the system grants no " << kDescriptors << " descriptors";
  const int fd = OpenTerminal(path);
  ASSERT_GE(fd, 0);
  TerminalId terminal;
  ASSERT_TRUE(IdentifyTerminal(fd, path, terminal));
  close(fd);
  const TerminalHolders holders = FindHolders({}, terminal, getpid());
  ASSERT_EQ(holders.open.size(), 1u);
  EXPECT_EQ(holders.open[0].pid, many.Pid());
}

TEST_F(PortHolders, AnExclusiveModeLeftByAKilledProgram) {
  OtherProcess killed([&] {
    const int fd = OpenTerminal(path);
    return fd >= 0 && ioctl(fd, TIOCEXCL) == 0;
  });
  ASSERT_TRUE(killed.Took());
  killed.End();
  int exclusive = 0;
  ASSERT_EQ(ioctl(peer.SlaveFd(), TIOCGEXCL, &exclusive), 0);
  ASSERT_EQ(exclusive, 1) << "the mode outlives the program that set it";

  // Where a process might be hidden, the mode is honoured.
  const std::string hidden = lockDir + "/proc/1";
  fs::create_directories(hidden);
  std::ofstream(hidden + "/fd") << "unreadable";
  port.Roots.proc = lockDir + "/proc";
  EXPECT_EQ(OpenError(), kHeld);

  // Where every process is visible, as to root, nobody explains it: the port is taken. Any
  // other user's open is refused by the terminal itself.
  port.Roots.proc = HolderRoots{}.proc;
  EXPECT_EQ(OpenError(), geteuid() == 0 ? "" : kHeld);
}

TEST_F(PortHolders, AUucpLockOfALiveProcessKeepsThePortAndAStaleOneIsTakenOver) {
  OtherProcess locker([] { return true; });
  const std::string pid = std::to_string(locker.Pid());
  char own[16];
  std::snprintf(own, sizeof own, "%10d\n", static_cast<int>(getpid()));
  struct Case {
    std::string text;
    bool old;  // last written well before the open
    bool held;
    const char* what;
  };
  const Case cases[] = {
      {"      " + pid + "\n", true, true, "the ten-column form"},
      {pid + "\nsome-program\nsome-host\n", true, true, "a number and more lines"},
      {"", false, true, "an empty lock being written"},
      {"", true, false, "an empty lock left behind"},
      {"garbage\n", true, false, "garbage"},
      {"-1\n", true, false, "no process number"},
  };
  for (const Case& c : cases) {
    WriteLock(c.text);
    if (c.old) Age(LockFile());
    EXPECT_EQ(OpenError(), c.held ? kHeld : "") << c.what;
    EXPECT_EQ(ReadFile(LockFile()), c.held ? c.text : own) << c.what;
    port.Close();
  }
  WriteLock("      " + pid + "\n");
  locker.End();
  EXPECT_EQ(OpenError(), "") << "its process has gone";
  EXPECT_EQ(ReadFile(LockFile()), own);
}

TEST_F(PortHolders, AFolderInTheUucpLocksPlaceKeepsThePortAndStays) {
  ASSERT_TRUE(fs::create_directory(LockFile()));
  Age(LockFile());
  EXPECT_EQ(OpenError(), kHeld);
  const std::optional<UucpLockState> lock = ReadUucpLock(port.Roots, path);
  ASSERT_TRUE(lock.has_value());
  EXPECT_TRUE(lock->directory);
  EXPECT_EQ(lock->path, LockFile());
  EXPECT_TRUE(fs::is_directory(LockFile()));
  // Nor is any other thing in its place a lock: it goes.
  fs::remove(LockFile());
  ASSERT_EQ(mkfifo(LockFile().c_str(), 0644), 0);
  EXPECT_EQ(OpenError(), "") << "a FIFO";
  EXPECT_TRUE(fs::is_regular_file(LockFile()));
}

TEST_F(PortHolders, TheOpenPortHoldsItsUucpLockUntilTheClose) {
  EXPECT_EQ(UucpLockPath(port.Roots, "/dev/ttyACM0"), lockDir + "/LCK..ttyACM0");
  EXPECT_EQ(LockFile(), lockDir + "/LCK..pts_" + path.substr(path.rfind('/') + 1));
  ASSERT_EQ(OpenError(), "");
  const std::optional<UucpLockState> lock = ReadUucpLock(port.Roots, path);
  ASSERT_TRUE(lock.has_value());
  EXPECT_EQ(lock->pid, getpid());
  EXPECT_TRUE(lock->live);
  port.Close();
  EXPECT_FALSE(fs::exists(LockFile()));
  EXPECT_EQ(fs::directory_iterator(lockDir), fs::directory_iterator()) << "nothing left";

  // Without a lock folder to write to, the port opens all the same.
  port.Roots.lock = lockDir + "/missing";
  EXPECT_EQ(OpenError(), "");
}

TEST_F(PortHolders, ThePseudoTerminalMultiplexerIsNoPort) {
  const std::string alias = lockDir + "/COM1";
  ASSERT_EQ(symlink("/dev/ptmx", alias.c_str()), 0);
  for (const std::string& multiplexer : {std::string("/dev/ptmx"), alias}) {
    path = multiplexer;
    EXPECT_EQ(OpenError(), kNoDevice) << multiplexer;
  }
}

}  // namespace
}  // namespace korvane
