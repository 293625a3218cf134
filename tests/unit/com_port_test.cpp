// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <thread>

#include "base/errors.h"
#include "link/com_port.h"
#include "tests/support/headless_services.h"
#include "tests/support/port_codes.h"
#include "tests/support/pty_peer.h"

namespace korvane {
namespace {

// Waits, without running them, until the watcher has posted an event.
bool WaitForPostedEvent(HeadlessServices& app) {
  // The deadline turns a missing event into a failed assertion in the caller instead of a test
  // that hangs.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (app.Pending() == 0 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return app.Pending() > 0;
}

// A port of its own on a pseudo-terminal, with a handler that reads what waits.
class ComPort : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every port name leads to the peer's terminal, so no real device is needed. This must be set
    // before Open, which asks for the path.
    port.Resolver = [this](const std::string&) { return peer.SlavePath(); };
    // One write may arrive as several events, so tests compare the collected text and do not rely
    // on how the counts are divided.
    port.OnRxChar = [this](int count) {
      counts.push_back(count);
      received += ReadAll();
    };
    port.Open();
    ASSERT_TRUE(port.Connected());
  }

  std::string ReadAll() {
    std::string bytes(static_cast<size_t>(port.InputCount()), '\0');
    const int n = port.Read(bytes.data(), static_cast<int>(bytes.size()));
    // Cuts the buffer to what Read returned, so unread places do not show up as zero bytes in the
    // text.
    bytes.resize(static_cast<size_t>(n));
    return bytes;
  }

  // What the port's error carries.
  template <typename F>
  std::string ErrorOf(F&& f) {
    // Only the port's own error becomes text; another exception type leaves this function and
    // fails the test.
    try {
      f();
    } catch (const EComPort& e) {
      return e.what();
    }
    return "no error";
  }

  // Members are destroyed in reverse order, so the port goes before the peer and the services it
  // was built on.
  HeadlessServices app;
  PtyPeer peer;
  TComPortN port{app};
  std::vector<int> counts;
  std::string received;
};

TEST_F(ComPort, DeliversReceivedBytesOnTheUserInterfaceThread) {
  peer.Write("abc");
  ASSERT_TRUE(app.RunUntil([&] { return received.size() == 3; }));
  EXPECT_EQ(received, "abc");
  ASSERT_FALSE(counts.empty());
  EXPECT_GE(counts[0], 1);
  // The explicit length is needed because the literal begins with a zero byte, which would
  // otherwise end the string at once. These are bytes that a terminal not set to raw input might
  // translate or act on.
  peer.Write(std::string("\0\r\n\xff", 4));
  ASSERT_TRUE(app.RunUntil([&] { return received.size() == 7; }));
  EXPECT_EQ(received, std::string("abc\0\r\n\xff", 7)) << "every byte passes unchanged";
  EXPECT_TRUE(port.Receiving());
}

// The handler runs message passes while new bytes wait, which would let a second event start
// inside the first. The depth counter records whether that happens.
TEST_F(ComPort, NoSecondEventStartsBeforeTheHandlerHasReturned) {
  int depth = 0, deepest = 0;
  port.OnRxChar = [&](int) {
    ++depth;
    deepest = std::max(deepest, depth);
    const bool first = received.empty();
    received += ReadAll();
    if (first) {
      // Bytes come while the handler runs passes of its own, as a message box does.
      peer.Write("late");
      while (port.InputCount() < 4) app.ProcessMessages();
      // By now all four bytes wait; these further passes give a wrongly posted event time to run
      // while the depth is still 1.
      for (int i = 0; i < 100; ++i) app.ProcessMessages();
    }
    --depth;
  };
  peer.Write("x");
  // The bytes held back during the handler bring an event once it has returned, so nothing is
  // lost.
  ASSERT_TRUE(app.RunUntil([&] { return received == "xlate"; }));
  EXPECT_EQ(deepest, 1);
}

TEST_F(ComPort, AnEventWaitingAtTheCloseIsHandledWithThePortStillReadable) {
  peer.Write("bye");
  // The watcher has posted the event; nothing has run it yet.
  ASSERT_TRUE(WaitForPostedEvent(app));
  EXPECT_TRUE(received.empty());
  // Close runs the waiting event itself, before it gives up the device, so the handler can still
  // read the bytes.
  port.Close();
  EXPECT_EQ(received, "bye");
  EXPECT_FALSE(port.Connected());
  EXPECT_FALSE(port.Receiving());
  // The posted closure that runs afterwards does nothing.
  const size_t events = counts.size();
  // The closure is still queued after the close has done its work; running it must not deliver the
  // event a second time.
  app.ProcessMessages();
  EXPECT_EQ(counts.size(), events);
}

TEST_F(ComPort, AHandlerRunByTheCloseMayCloseThePortItself) {
  port.OnRxChar = [&](int count) {
    counts.push_back(count);
    // This call happens inside the outer Close. One recorded count shows that the inner call does
    // not run the same event again.
    port.Close();
  };
  peer.Write("x");
  ASSERT_TRUE(WaitForPostedEvent(app));
  port.Close();
  EXPECT_EQ(counts.size(), 1u);
  EXPECT_FALSE(port.Connected());
  // The nested close must leave no state behind that keeps a later open from receiving.
  port.Open();
  EXPECT_TRUE(port.Receiving());
}

TEST_F(ComPort, AVanishedDeviceStopsTheWatcherAndFailsEveryWrite) {
  peer.Hangup();
  // The watcher notices the hangup without a read or write from the program, and stops.
  ASSERT_TRUE(app.RunUntil([&] { return !port.Receiving(); }));
  EXPECT_TRUE(port.Connected()) << "only the user's close ends the connection";
  const char byte = 'A';
  // The second round shows that a failed write does not change the outcome of the next one.
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(ErrorOf([&] { port.Write(&byte, 1); }),
              PortError("WriteFile function failed", kPortCodes.gone));
  EXPECT_TRUE(counts.empty());
  port.Close();
  EXPECT_FALSE(port.Connected());
}

TEST_F(ComPort, AnErrorInTheHandlerStopsReceptionUntilTheNextOpen) {
  port.OnRxChar = [&](int) {
    received += ReadAll();
    // Leaving the handler by an exception switches reception off, but the port itself stays open,
    // as the InputCount call below relies on.
    throw EComPort(PortError("ReadFile function failed", kPortCodes.gone));
  };
  peer.Write("1");
  ASSERT_TRUE(app.RunUntil([&] { return !port.Receiving(); }));
  EXPECT_EQ(received, "1");
  peer.Write("2");
  // The byte waits unread: no event comes for it.
  ASSERT_TRUE(app.RunUntil([&] { return port.InputCount() == 1; }));
  // Gives an event time to appear, so that the unchanged text and the empty queue mean something.
  for (int i = 0; i < 100; ++i) app.ProcessMessages();
  EXPECT_EQ(received, "1");
  EXPECT_EQ(app.Pending(), 0u);

  port.Close();
  port.Open();
  EXPECT_TRUE(port.Receiving());
  peer.Write("3");
  // The throwing handler is still in place and reads before it throws, so the text is what shows
  // that the event came.
  ASSERT_TRUE(app.RunUntil([&] { return received.find('3') != std::string::npos; }));
}

TEST_F(ComPort, AByteThePortDoesNotTakeInTimeIsAnError) {
  // With the line's output suspended the device takes nothing more.
  peer.SuspendOutput(true);
  const char byte = 'A';
  EXPECT_EQ(ErrorOf([&] { port.Write(&byte, 1); }),
            PortError("WriteFile function failed", kPortCodes.timedOut));
  peer.SuspendOutput(false);
  // The same open port takes the next byte: a write that timed out does not end the connection.
  EXPECT_EQ(port.Write(&byte, 1), 1);
  EXPECT_EQ(peer.ReadExactly(1), "A");
}

TEST_F(ComPort, AClosedPortFailsWithTheTextOfEachOperation) {
  port.Close();
  // Closing a closed port is allowed and raises nothing.
  port.Close();
  char byte = 'A';
  // The code is the same for all three, but each text names its own function, so a message tells
  // which operation failed.
  const std::pair<std::function<void()>, std::string> cases[] = {
      {[&] { port.Write(&byte, 1); }, PortError("WriteFile function failed", kPortCodes.closed)},
      {[&] { port.InputCount(); }, PortError("ClearCommError function failed", kPortCodes.closed)},
      {[&] { port.Read(&byte, 1); }, PortError("ReadFile function failed", kPortCodes.closed)},
  };
  for (const auto& [operation, text] : cases) EXPECT_EQ(ErrorOf(operation), text);
}

TEST_F(ComPort, OpenOnAnOpenPortAndReadingWithNothingWaitingChangeNothing) {
  port.Open();
  EXPECT_TRUE(port.Connected());
  char byte = 0;
  EXPECT_EQ(port.InputCount(), 0);
  EXPECT_EQ(port.Read(&byte, 1), 0) << "a read never waits";
  // An empty path from the resolver means that the name has no device, and Open reports it as an
  // error.
  EXPECT_EQ(ErrorOf([&] {
              TComPortN missing(app);
              missing.Resolver = [](const std::string&) { return std::string(); };
              missing.Open();
            }),
            PortError("Unable to open com port", kPortCodes.missing));
}

TEST_F(ComPort, BytesThatWaitedBeforeTheOpenAreNotReceived) {
  port.Close();
  peer.Write("late answer to an earlier connection\r\n");
  // The old bytes must have reached the terminal before the open; if they came later, they would
  // rightly be received as new input.
  ASSERT_TRUE(app.RunUntil([&] { return peer.WaitingForProgram() > 0; }));
  port.Open();
  peer.Write("OK\r\n");
  ASSERT_TRUE(app.RunUntil([&] { return received.ends_with("OK\r\n"); }));
  // The wait above looks only at the ending; this comparison proves that nothing of the earlier
  // text came before it.
  EXPECT_EQ(received, "OK\r\n");
}

TEST_F(ComPort, ANewNameWhileOpenReopensOnThatDevice) {
  PtyPeer second;
  port.Resolver = [&](const std::string& name) {
    return name == "COM2" ? second.SlavePath() : peer.SlavePath();
  };
  // Setting a name on an open port switches at once, with no call to Open here. The byte written
  // next must reach the second terminal and leave the first one empty.
  port.SetPort("COM2");
  EXPECT_EQ(port.Port(), "COM2");
  ASSERT_TRUE(port.Connected());
  const char byte = 'B';
  port.Write(&byte, 1);
  EXPECT_EQ(second.ReadExactly(1), "B");
  EXPECT_EQ(peer.Read(), "");
}

TEST(ComPortLifetime, AnEventPostedForAPortThatIsGoneIsHarmless) {
  HeadlessServices app;
  PtyPeer peer;
  int events = 0;
  {
    TComPortN port(app);
    port.Resolver = [&](const std::string&) { return peer.SlavePath(); };
    port.OnRxChar = [&](int) { ++events; };
    port.Open();
    peer.Write("x");
    ASSERT_TRUE(WaitForPostedEvent(app));
  }
  // The closure outlives its port and has to find that out without using it. Unlike Close, the
  // destructor does not run the waiting event either, so the count stays zero.
  app.ProcessMessages();
  EXPECT_EQ(events, 0);
}

}  // namespace
}  // namespace korvane
