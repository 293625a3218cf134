// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/main_form.h"
#include "tests/support/headless_services.h"
#include "tests/support/pty_peer.h"

namespace korvane {
namespace {

// Drives the main form's open and close buttons against a pseudo-terminal instead of real
// hardware. OpenAt redirects the chosen COM name to a device path, picks the item and clicks open;
// ExpectClosed then describes the idle window. Each test gets a fresh app, form and peer, declared
// in that order because the form is built from app and must be destroyed before it. The tests
// cover the button states, the line settings, refused opens, the exclusive lock and what a reopen
// does to a half-received line.
class SerialConnection : public ::testing::Test {
 protected:
  void SetUp() override { form.RaiseCreate(); }

  // Points every name at path and clicks "open" with item index selected.
  void OpenAt(int index, const std::string& path) {
    // The path is captured by value because the form keeps the resolver after OpenAt returns. An
    // empty name stays empty, so a missing selection is not turned into a working device.
    form.ComPort.Resolver = [path](const std::string& name) {
      return name.empty() ? std::string() : path;
    };
    form.CB_ComPort.UserPick(index);
    form.BtnOpen.UserClick();
  }

  // BtnClose stays enabled in the closed state too, which is why a second click on it is possible
  // at all.
  void ExpectClosed() {
    EXPECT_EQ(form.StatusBar1.PanelText(0), "Comport = closed");
    EXPECT_FALSE(form.LED_Comport.Checked());
    EXPECT_FALSE(form.ComPort.Connected());
    EXPECT_TRUE(form.BtnOpen.Enabled());
    EXPECT_TRUE(form.CB_ComPort.Enabled());
    EXPECT_TRUE(form.BtnClose.Enabled());
  }

  HeadlessServices app;
  TForm1 form{app};
  PtyPeer peer;
};

TEST_F(SerialConnection, OpenAndCloseFollowTheStateTable) {
  // The index counts from 0, so 2 means "COM3" and 11 means "COM12". The form goes on showing the
  // COM name although the device opened is the peer's path.
  OpenAt(2, peer.SlavePath());
  EXPECT_EQ(form.StatusBar1.PanelText(0), "Comport = COM3");
  EXPECT_TRUE(form.LED_Comport.Checked());
  EXPECT_TRUE(form.ComPort.Connected());
  EXPECT_EQ(form.ComPort.Port(), "COM3");
  EXPECT_FALSE(form.BtnOpen.Enabled());
  EXPECT_FALSE(form.CB_ComPort.Enabled());
  EXPECT_TRUE(form.BtnClose.Enabled());
  EXPECT_TRUE(app.messages.empty());

  form.BtnClose.UserClick();
  ExpectClosed();
  // Closing again writes the same texts and states; nothing fails.
  form.BtnClose.UserClick();
  ExpectClosed();
  EXPECT_TRUE(app.messages.empty());
  EXPECT_TRUE(app.errors.empty());

  // The device is free again for the next open.
  OpenAt(11, peer.SlavePath());
  EXPECT_EQ(form.StatusBar1.PanelText(0), "Comport = COM12");
  EXPECT_TRUE(form.ComPort.Connected());
}

TEST_F(SerialConnection, LineSettingsReadBackAsRaw115200EightNOne) {
  OpenAt(0, peer.SlavePath());
  ASSERT_TRUE(form.ComPort.Connected());
  termios tio{};
  // Terminal settings belong to the device, not to one descriptor, so the peer's own descriptor
  // sees what the form has set.
  ASSERT_EQ(tcgetattr(peer.SlaveFd(), &tio), 0);
  EXPECT_EQ(cfgetispeed(&tio), B115200);
  EXPECT_EQ(cfgetospeed(&tio), B115200);
  // CSIZE covers several bits, so the masked value is compared as a whole; testing for a nonzero
  // result would accept other sizes as well.
  EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_NE(tio.c_cflag & CREAD, 0u);
  EXPECT_NE(tio.c_cflag & CLOCAL, 0u);
  // These flags would swallow or rewrite received bytes. ICRNL, for one, would turn the "\r" that
  // ends a reply into "\n".
  EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | IXANY | INPCK | ISTRIP | ICRNL | INLCR | IGNCR), 0u);
  // With ICANON set, input would be held back until a line end that the terminal itself
  // recognises.
  EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(tio.c_oflag & OPOST, 0u);
  EXPECT_EQ(tio.c_cc[VMIN], 1);
  EXPECT_EQ(tio.c_cc[VTIME], 0);
}

TEST_F(SerialConnection, AFailedOpenShowsTheBoxAndStaysClosed) {
  // mkdtemp writes the final name over the X's, so this must be a writable array and not a pointer
  // to a literal.
  char dir[] = "/tmp/korvane-open-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string file = std::string(dir) + "/plain";
  close(open(file.c_str(), O_CREAT | O_WRONLY, 0600));

  struct Case {
    const char* what;
    std::function<void()> open;
  };
  std::vector<Case> cases = {
      {"no device", [&] { OpenAt(4, std::string(dir) + "/none"); }},
      {"a file that is no terminal", [&] { OpenAt(4, file); }},
      // COM21 begins no item: the name is empty, and the typed text is never tried.
      {"the empty name",
       [&] {
         // Any name that is not empty leads to the working peer here, so passing on the typed
         // "COM21" would open the port and fail the case.
         form.ComPort.Resolver = [this](const std::string& name) {
           return name.empty() ? std::string() : peer.SlavePath();
         };
         form.CB_ComPort.UserType("COM21");
         form.BtnOpen.UserClick();
       }},
  };
  for (const Case& c : cases) {
    // The app outlives the rounds; without clearing, the second case would find two boxes where
    // exactly one is expected.
    app.messages.clear();
    c.open();
    EXPECT_EQ(app.messages, std::vector<std::string>{"Error : cant open port"}) << c.what;
    ExpectClosed();
  }
  EXPECT_TRUE(app.errors.empty());
  // The file has to go first, as rmdir removes only an empty directory.
  unlink(file.c_str());
  rmdir(dir);
}

TEST_F(SerialConnection, ADeviceHeldElsewhereCannotBeOpened) {
  // Held by another program: even root is kept out by the lock.
  const int holder = open(peer.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(holder, 0);
  // The lock belongs to this one opening of the device, so another open conflicts with it even
  // inside the same process. LOCK_NB makes the call return at once instead of waiting.
  ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
  OpenAt(0, peer.SlavePath());
  EXPECT_EQ(app.messages, std::vector<std::string>{"Error : cant open port"});
  ExpectClosed();
  // Closing the last descriptor drops the lock, which lets the form open the same device next.
  close(holder);

  // Held by a second window of this program.
  app.messages.clear();
  OpenAt(0, peer.SlavePath());
  ASSERT_TRUE(form.ComPort.Connected());
  HeadlessServices otherApp;
  TForm1 other(otherApp);
  // The second window gets the same name-to-path rule, so its click aims at the device that the
  // first one holds.
  other.ComPort.Resolver = form.ComPort.Resolver;
  other.BtnOpen.UserClick();
  EXPECT_EQ(otherApp.messages, std::vector<std::string>{"Error : cant open port"});
  EXPECT_FALSE(other.ComPort.Connected());
  // The refused attempt must not disturb the window that already has the port.
  EXPECT_TRUE(form.ComPort.Connected());
}

TEST_F(SerialConnection, ANewOpenDropsAnUnfinishedReplyLine) {
  OpenAt(0, peer.SlavePath());
  // Without a closing "\r" the text stays in RxLine as an unfinished line.
  peer.Write("VERIFY=");
  ASSERT_TRUE(app.RunUntil([&] { return form.RxLine == "VERIFY="; }));
  form.BtnClose.UserClick();
  EXPECT_EQ(form.RxLine, "VERIFY=") << "closing keeps it";
  OpenAt(0, peer.SlavePath());
  EXPECT_EQ(form.RxLine, "");
  form.CB_RX.UserSetChecked(true);
  // If the old piece survived, this would complete it to "VERIFY=OK"; the single item "OK" shows
  // that the open emptied RxLine.
  peer.Write("OK\r");
  ASSERT_TRUE(app.RunUntil([&] { return !form.LB_RX.Items().empty(); }));
  EXPECT_EQ(form.LB_RX.Items(), std::vector<std::string>{"OK"});
  EXPECT_TRUE(app.messages.empty()) << "no verdict was pieced together";
}

TEST_F(SerialConnection, ClosingTheWindowReleasesThePortWithoutAMessage) {
  OpenAt(0, peer.SlavePath());
  form.RaiseClose();
  EXPECT_FALSE(form.ComPort.Connected());
  EXPECT_TRUE(app.messages.empty());
  EXPECT_TRUE(app.errors.empty());
  // Opening alone proves little, because flock locks are advisory and do not stop an open. Getting
  // the exclusive lock below shows that the form has let go.
  const int fd = open(peer.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  close(fd);
}

}  // namespace
}  // namespace korvane
