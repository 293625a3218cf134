// SPDX-License-Identifier: MIT
// Closing the window while a handler is inside a pacing pause: the handler runs to its end,
// then the event loop ends, and the window and the form go in that order.
#include <QTimer>

#include "tests/support/pty_peer.h"
#include "tests/ui/window_fixture.h"

namespace korvane {
namespace {

TEST_F(WindowTest, ClosingDuringAnUploadLetsItEndThenTheLoopEnds) {
  PtyPeer peer;
  OpenOn(*form, peer);
  ASSERT_TRUE(form->LED_Comport.Checked());
  std::vector<QString> boxes;
  services.onBox = [&](QMessageBox& box) {
    boxes.push_back(box.text());
    box.accept();
  };

  // The user closes the window once the first line is on the wire, inside its pause.
  std::string wire;
  QTimer closer;
  closer.setInterval(0);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    wire += peer.Read();
    if (wire.find('\r') == std::string::npos) return;
    closer.stop();
    window->close();
  });
  bool handlerEnded = false;
  QTimer::singleShot(0, window.get(), [&] {
    closer.start();
    Find<QPushButton>("BtnWaveSend")->click();
    handlerEnded = true;
  });
  // Only a limit against hanging for ever; the loop normally ends long before.
  QTimer::singleShot(60000, [&] { QCoreApplication::exit(99); });
  ShowPage(form->TabSheet3);
  EXPECT_EQ(app.exec(), 0);

  EXPECT_TRUE(handlerEnded);
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(form->ComPort.Connected());
  // The connection flag stays on; the port was closed under the running upload, so its
  // first line went out and nothing after it.
  EXPECT_TRUE(form->LED_Comport.Checked());
  EXPECT_EQ(wire, "USER_WAVE_WIDTH=7\r");
  EXPECT_EQ(peer.Read(), "");
  // The next line's write failed and ended the upload; its error box closed at once, as the
  // loop was ending, and the status is back from "please wait...".
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(form->ED_Status.Text(), "OK");
}

}  // namespace
}  // namespace korvane
