// SPDX-License-Identifier: MIT
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "link/com_names.h"
#include "tests/support/pty_peer.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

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
  const std::string saved = outer != nullptr ? outer : "";
  const std::string fallback = "/run/user/" + std::to_string(getuid()) + "/korvane";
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
  if (outer != nullptr) {
    setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  } else {
    unsetenv("XDG_RUNTIME_DIR");
  }
}

// A private directory with COM3 pointing somewhere; each case spoils one condition.
class VirtualPort : public ::testing::Test {
 protected:
  void SetUp() override {
    char base[] = "/tmp/korvane-names-XXXXXX";
    ASSERT_NE(mkdtemp(base), nullptr);
    root = base;
    dir = root + "/korvane";
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    link = dir + "/COM3";
  }
  void TearDown() override { fs::remove_all(root); }

  std::string root, dir, link;
  PtyPeer peer;
};

TEST_F(VirtualPort, IsHonouredOnlyInAPrivateDirectoryAndForACharacterDevice) {
  ASSERT_EQ(symlink(peer.SlavePath().c_str(), link.c_str()), 0);
  EXPECT_EQ(ComDevicePathIn(dir, "COM3"), link);
  EXPECT_EQ(ComDevicePathIn(dir, "COM4"), "/dev/ttyACM3") << "no link of that name";

  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
  EXPECT_EQ(ComDevicePathIn(dir, "COM3"), "/dev/ttyACM2") << "others may read the directory";
  ASSERT_EQ(chmod(dir.c_str(), 0700), 0);

  if (getuid() == 0) {
    ASSERT_EQ(chown(dir.c_str(), 65534, 65534), 0);
    EXPECT_EQ(ComDevicePathIn(dir, "COM3"), "/dev/ttyACM2") << "another user's directory";
    ASSERT_EQ(chown(dir.c_str(), 0, 0), 0);
  }

  // The directory itself reached through a symlink does not count.
  const std::string alias = root + "/alias";
  ASSERT_EQ(symlink(dir.c_str(), alias.c_str()), 0);
  EXPECT_EQ(ComDevicePathIn(alias, "COM3"), "/dev/ttyACM2");
  EXPECT_EQ(ComDevicePathIn(dir, "COM3"), link);
}

TEST_F(VirtualPort, MustBeALinkToACharacterDevice) {
  const std::string file = root + "/plain";
  std::ofstream(file) << "not a device\n";
  ASSERT_TRUE(fs::is_regular_file(file));
  struct Case {
    const char* what;
    std::string target;  // empty: a plain file in the link's place
  };
  const Case cases[] = {
      {"a regular file", file},
      {"a directory", root},
      {"nothing", root + "/missing"},
      {"no link at all", ""},
  };
  for (const Case& c : cases) {
    fs::remove(link);
    if (c.target.empty()) {
      fs::copy_file(file, link);
    } else {
      ASSERT_EQ(symlink(c.target.c_str(), link.c_str()), 0) << c.what;
    }
    EXPECT_EQ(ComDevicePathIn(dir, "COM3"), "/dev/ttyACM2") << c.what;
  }
}

}  // namespace
}  // namespace korvane
