// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "link/com_names_posix.h"
#include "tests/support/pty_peer.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// With no virtual port directory, COMn maps to ttyACM(n-1) for n from 1 to 20, so COM12 gives
// ttyACM11. The name must match exactly: a leading zero, a trailing space, lower case or a path
// gives an empty result.
TEST(ComNames, NamesWithoutAVirtualPortMapToTheUsbDevices) {
  const std::pair<const char*, const char*> cases[] = {
      {"COM1", "/dev/ttyACM0"},
      {"COM3", "/dev/ttyACM2"},
      {"COM12", "/dev/ttyACM11"},
      {"COM20", "/dev/ttyACM19"},
      {"COM21", ""},
      {"COM0", ""},
      {"", ""},
      {"com3", ""},
      {"COM03", ""},
      {"COM3 ", ""},
      {"/etc/passwd", ""},
  };
  for (const auto& [name, path] : cases)
    EXPECT_EQ(ComDevicePathIn("/nonexistent/korvane", name), path) << name;
}

TEST(ComNames, TheVirtualPortDirectoryIsInTheUsersRuntimeDirectory) {
  const char* outer = std::getenv("XDG_RUNTIME_DIR");
  // The text is copied because setenv and unsetenv may invalidate the pointer from getenv; after
  // this, outer serves only to tell set from unset.
  const std::string saved = outer != nullptr ? outer : "";
  const std::string fallback = "/run/user/" + std::to_string(getuid()) + "/korvane";
  // Only an absolute path is used; unset, empty and relative values all lead to the directory
  // under /run/user.
  const std::pair<const char*, std::string> cases[] = {
      {"/tmp/run-42", "/tmp/run-42/korvane"},
      {nullptr, fallback},
      {"", fallback},
      {"relative/run", fallback},
  };
  for (const auto& [runtime, dir] : cases) {
    if (runtime != nullptr) {
      setenv("XDG_RUNTIME_DIR", runtime, 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
    EXPECT_EQ(VirtualPortDir(), dir) << (runtime != nullptr ? runtime : "unset");
  }
  // The environment belongs to the whole process, so later tests would see the last case's value
  // without this.
  if (outer != nullptr) {
    setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  } else {
    unsetenv("XDG_RUNTIME_DIR");
  }
}

// A private directory with COM3 pointing somewhere, its lock held as a running board holds
// it; each case spoils one condition.
class VirtualPortName : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this must be a writable array.
    char base[] = "/tmp/korvane-names-XXXXXX";
    ASSERT_NE(mkdtemp(base), nullptr);
    root = base;
    dir = root + "/korvane";
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    link = dir + "/COM3";
    lock = open(VirtualPortLockPath(link).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_TRUE(Lock(F_WRLCK));
  }
  void TearDown() override {
    // Closing the only descriptor of this open file also releases its lock.
    close(lock);
    fs::remove_all(root);
  }
  bool Lock(short type) {
    // Zeroed start and length, counted from SEEK_SET, cover the whole file however long it grows.
    // The zeroed l_pid is also required for this kind of lock.
    struct flock whole {};
    whole.l_type = type;
    whole.l_whence = SEEK_SET;
    // The lock belongs to the open file description, not the process, so the code under test sees
    // a conflict even though the same process holds it. The call returns at once instead of
    // waiting.
    return fcntl(lock, F_OFD_SETLK, &whole) == 0;
  }

  std::string root, dir, link;
  int lock = -1;
  PtyPeer peer;
};

TEST_F(VirtualPortName, IsHonouredOnlyInAPrivateDirectoryAndForACharacterDevice) {
  ASSERT_EQ(symlink(peer.SlavePath().c_str(), link.c_str()), 0);
  // The result is the link's own path, not the terminal it points to.
  EXPECT_EQ(ComDevicePathIn(dir, "COM3"), link);
  EXPECT_EQ(VirtualPortIn(dir, "COM3"), VirtualPort::Live);
  EXPECT_EQ(ComDevicePathIn(dir, "COM4"), "/dev/ttyACM3") << "no link of that name";
  EXPECT_EQ(VirtualPortIn(dir, "COM4"), VirtualPort::None);

  // A directory that fails the check counts as having no virtual ports, so the name falls back to
  // the USB device instead of giving an empty path.
  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
  EXPECT_EQ(ComDevicePathIn(dir, "COM3"), "/dev/ttyACM2") << "others may read the directory";
  ASSERT_EQ(chmod(dir.c_str(), 0700), 0);

  // Changing the owner needs root, so other users skip this step. The owner is put back because
  // the checks below need the directory to qualify again.
  if (getuid() == 0) {
    ASSERT_EQ(chown(dir.c_str(), 65534, 65534), 0);
    EXPECT_EQ(ComDevicePathIn(dir, "COM3"), "/dev/ttyACM2") << "another user's directory";
    ASSERT_EQ(chown(dir.c_str(), 0, 0), 0);
  }

  // The directory itself reached through a symlink does not count.
  const std::string alias = root + "/alias";
  // Mode and owner are right here and only the symlink differs; the last check shows that the
  // direct path still works.
  ASSERT_EQ(symlink(dir.c_str(), alias.c_str()), 0);
  EXPECT_EQ(ComDevicePathIn(alias, "COM3"), "/dev/ttyACM2");
  EXPECT_EQ(ComDevicePathIn(dir, "COM3"), link);
}

// A link whose board no longer holds its lock may lead to another board's terminal by now,
// one that got the same number: it leads nowhere.
TEST_F(VirtualPortName, LeadsNowhereOnceItsBoardHasGone) {
  ASSERT_EQ(symlink(peer.SlavePath().c_str(), link.c_str()), 0);
  ASSERT_TRUE(Lock(F_UNLCK));
  // Gone differs from None: the link is there, so the name gives an empty path and does not fall
  // back to ttyACM2.
  EXPECT_EQ(VirtualPortIn(dir, "COM3"), VirtualPort::Gone);
  EXPECT_EQ(ComDevicePathIn(dir, "COM3"), "");
  fs::remove(VirtualPortLockPath(link));
  EXPECT_EQ(ComDevicePathIn(dir, "COM3"), "") << "no lock file at all";
  // The lock file had to be removed first, since a directory cannot be created over it.
  ASSERT_TRUE(fs::create_directory(VirtualPortLockPath(link)));
  EXPECT_EQ(ComDevicePathIn(dir, "COM3"), "") << "a folder as its lock file";
}

TEST_F(VirtualPortName, MustBeALinkToACharacterDevice) {
  const std::string file = root + "/plain";
  std::ofstream(file) << "not a device\n";
  ASSERT_TRUE(fs::is_regular_file(file));
  struct Case {
    const char* what;
    std::string target;  // empty: a plain file in the link's place
    std::string path;
  };
  // The lock is held throughout, so only the link decides. A symlink with an unsuitable target
  // gives an empty path, while a plain file in its place counts as no virtual port and leaves the
  // USB device.
  const Case cases[] = {
      {"a regular file", file, ""},
      {"a directory", root, ""},
      {"nothing", root + "/missing", ""},
      {"no link at all", "", "/dev/ttyACM2"},
  };
  for (const Case& c : cases) {
    // Removes the symlink itself and leaves its target alone; on the first pass there is nothing
    // to remove.
    fs::remove(link);
    if (c.target.empty()) {
      fs::copy_file(file, link);
    } else {
      ASSERT_EQ(symlink(c.target.c_str(), link.c_str()), 0) << c.what;
    }
    EXPECT_EQ(ComDevicePathIn(dir, "COM3"), c.path) << c.what;
  }
}

}  // namespace
}  // namespace korvane
