// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "base/errors.h"
#include "link/com_names.h"
#include "link/com_port.h"
#include "tests/support/headless_services.h"
#include "tests/support/port_codes.h"
#include "tests/support/pty_peer.h"
#include "tests/windows/wine.h"

namespace korvane {
namespace {

// Checks the mapping from port names to device paths, then opens a real TComPortN against a
// pseudo-terminal peer. The mapping is exact: lower case, a leading zero, a trailing space or a
// ready-made device path yields an empty string. The fixture opens the port before each test, so
// the tests start connected and look at line settings, reopening and a competing open.
TEST(ComNamesWin32, EveryListedNameIsItsDeviceAndNothingElseIs) {
  const std::pair<std::string, std::string> cases[] = {{"COM1", "\\\\.\\COM1"},
                                                       {"COM9", "\\\\.\\COM9"},
                                                       {"COM10", "\\\\.\\COM10"},
                                                       {"COM20", "\\\\.\\COM20"},
                                                       {"COM21", ""},
                                                       {"COM0", ""},
                                                       {"com3", ""},
                                                       {"COM03", ""},
                                                       {"", ""},
                                                       {"COM3 ", ""},
                                                       {"\\\\.\\COM3", ""}};
  for (const auto& [name, path] : cases) EXPECT_EQ(ComDevicePath(name), path) << name;
}

class ComPortWin32 : public ::testing::Test {
 protected:
  void SetUp() override {
    // The resolver must be set before Open, since it leads any port name to the peer's end.
    port.Resolver = [this](const std::string&) { return peer.SlavePath(); };
    port.Open();
    // A fatal failure here makes gtest skip the test body, so no test runs on a closed port.
    ASSERT_TRUE(port.Connected());
  }

  // Declaration order matters: port is built from app, and being last it is destroyed first, while
  // peer and app still exist.
  HeadlessServices app;
  PtyPeer peer;
  TComPortN port{app};
};

TEST_F(ComPortWin32, TheBoardSeesTheLineSettings) {
  EXPECT_EQ(peer.LineSettings(), "115200 8N1") << "no flow control of any kind";
}

TEST_F(ComPortWin32, AReopenAfterTheCloseWorksOnTheSameName) {
  port.Close();
  port.Open();
  ASSERT_TRUE(port.Connected());
  const char byte = 'R';
  port.Write(&byte, 1);
  EXPECT_EQ(peer.ReadExactly(1), "R");
}

TEST_F(ComPortWin32, ASecondOpenOfAnOpenPortIsRefused) {
  KORVANE_WINDOWS_ONLY("wine lets a second CreateFileW open a serial port that is open");
  TComPortN second(app);
  // Sharing the resolver sends both ports to the same device, without which the opens would not
  // collide.
  second.Resolver = port.Resolver;
  try {
    second.Open();
    ADD_FAILURE() << "the second open succeeded";
  } catch (const EComPort& e) {
    EXPECT_EQ(std::string(e.what()), PortError("Unable to open com port", 5));
  }
  EXPECT_FALSE(second.Connected());
}

}  // namespace
}  // namespace korvane
