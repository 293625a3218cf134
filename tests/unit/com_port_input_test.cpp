// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "link/com_port.h"
#include "tests/support/headless_services.h"
#include "tests/support/pty_peer.h"

namespace korvane {
namespace {

// The port's input buffer under a byte-wise reader, as the receiver reads: it takes from
// the device only what InputCount reported, so bytes that come meanwhile stay on the device
// and bring an event of their own.
class ComPortInput : public ::testing::Test {
 protected:
  void SetUp() override {
    port.Resolver = [this](const std::string&) { return peer.SlavePath(); };
    port.Open();
    ASSERT_TRUE(port.Connected());
  }

  // Reads count bytes one at a time.
  std::string ReadBytes(int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i) {
      char b = 0;
      if (port.Read(&b, 1) == 1) bytes += b;
    }
    return bytes;
  }

  bool WaitForCount(int count) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (port.InputCount() != count && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return port.InputCount() == count;
  }

  HeadlessServices app;
  PtyPeer peer;
  TComPortN port{app};
};

TEST_F(ComPortInput, BytesThatComeDuringAnEventAreLeftForTheNext) {
  std::vector<std::string> events;
  port.OnRxChar = [&](int count) {
    if (events.empty()) {
      std::string first = ReadBytes(1);
      // Two counted bytes wait in the buffer; three more arrive on the device.
      peer.Write("XYZ");
      EXPECT_TRUE(WaitForCount(5));
      first += ReadBytes(count - 1);
      events.push_back(first);
    } else {
      events.push_back(ReadBytes(count));
    }
  };
  peer.Write("abc");
  ASSERT_TRUE(app.RunUntil([&] { return events.size() == 2; }));
  EXPECT_EQ(events, (std::vector<std::string>{"abc", "XYZ"}));
  EXPECT_EQ(port.InputCount(), 0);
}

TEST_F(ComPortInput, ABlockReadTakesAllThatWaits) {
  const std::string flood(3000, 'x');
  peer.Write(flood);
  ASSERT_TRUE(WaitForCount(3000));
  std::string got(4096, '\0');
  EXPECT_EQ(port.Read(got.data(), 4096), 3000);
}

TEST_F(ComPortInput, ACloseDropsWhatTheBufferHeld) {
  peer.Write("abcdef");
  ASSERT_TRUE(WaitForCount(6));
  EXPECT_EQ(ReadBytes(2), "ab");
  port.Close();
  port.Open();
  peer.Write("g");
  ASSERT_TRUE(WaitForCount(1));
  EXPECT_EQ(ReadBytes(1), "g");
}

}  // namespace
}  // namespace korvane
