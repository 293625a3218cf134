// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <thread>

#include "app/main_form.h"
#include "base/errors.h"
#include "link/reply_lines.h"
#include "tests/support/headless_services.h"
#include "tests/support/pty_peer.h"

namespace korvane {
namespace {

const std::string kOkBox = "Data Verify : ok";
const std::string kErrBox = "Data Verify : error";

class ReplyReceiver : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenOn(form, peer);
    ASSERT_TRUE(form.ComPort.Connected());
    form.CB_RX.UserSetChecked(true);
    // The form's own binding, counting what each event took from the port.
    form.ComPort.OnRxChar = [this](int count) {
      const int before = form.ComPort.InputCount();
      form.ComPortRxChar(&form.ComPort, count);
      consumed += static_cast<size_t>(before - form.ComPort.InputCount());
    };
  }

  // The board sends bytes; returns once the receiver has taken every one of them. The
  // count taken on entry is what the receiver reads, as long as one piece is in flight.
  void Feed(const std::string& bytes) {
    peer.Write(bytes);
    fed += bytes.size();
    ASSERT_TRUE(app.RunUntil([&] { return consumed == fed; })) << "stuck at " << consumed;
  }

  // Passes of event processing until the port holds at least n unread bytes.
  bool WaitUnread(int n) {
    return app.RunUntil([&] { return form.ComPort.InputCount() >= n; });
  }

  HeadlessServices app;
  TForm1 form{app};
  PtyPeer peer;
  size_t fed = 0, consumed = 0;
};

TEST_F(ReplyReceiver, FramesLinesAsTheBoardSendsThem) {
  struct Case {
    const char* what;
    std::vector<std::string> pieces;  // each in an event of its own
    std::vector<std::string> listed;
    std::vector<std::string> boxes;
    std::string left;  // what RxLine holds afterwards
  };
  // Pieces well under the terminal's input buffer, so each one arrives whole.
  const std::string piece(1000, 'x');
  const std::string rest(kMaxReplyLineLength - 4000, 'y');
  const std::string full = std::string(4000, 'x') + rest;
  const char noise[] =
      "\x01V\tE\x7fR\xff"
      "IFY=OK\0\x1f\r";
  const Case cases[] = {
      {"a verdict", {"VERIFY=OK\r"}, {"VERIFY=OK"}, {kOkBox}, ""},
      {"in pieces", {"VERI", "FY=E", "RR\r"}, {"VERIFY=ERR"}, {kErrBox}, ""},
      {"CR LF", {"VERIFY=OK\r\n", "NEXT\r"}, {"VERIFY=OK", "NEXT"}, {kOkBox}, ""},
      {"LF inside a line", {"VERIFY=\nOK\r"}, {"VERIFY=OK"}, {kOkBox}, ""},
      {"two CRs", {"A\r\r", "\rB\r"}, {"A", "B"}, {}, ""},
      {"non-printable bytes", {std::string(noise, sizeof noise - 1)}, {"VERIFY=OK"}, {kOkBox}, ""},
      {"case and spaces",
       {"verify=ok\r VERIFY=OK\rVERIFY=OK \rVERIFY=OKAY\rVERIFY=err\r"},
       {"verify=ok", " VERIFY=OK", "VERIFY=OK ", "VERIFY=OKAY", "VERIFY=err"},
       {},
       ""},
      {"LF alone ends nothing", {"OK\n", "VERIFY=OK\n"}, {}, {}, "OKVERIFY=OK"},
      {"a line up to the limit", {piece, piece, piece, piece, rest, "\r"}, {full}, {}, ""},
      {"a longer one cut there",
       {piece, piece, piece, piece, rest, "VERIFY=OK\r", "VERIFY=OK\r"},
       {full, "VERIFY=OK"},
       {kOkBox},
       ""},
      {"left open past the limit", {piece, piece, piece, piece, rest, piece}, {}, {}, full},
      {"a line left open", {"HELP\rVERIFY="}, {"HELP"}, {}, "VERIFY="},
  };
  for (const Case& c : cases) {
    form.RxLine.clear();
    form.LB_RX.Clear();
    app.messages.clear();
    for (const std::string& bytes : c.pieces) Feed(bytes);
    EXPECT_EQ(form.LB_RX.Items(), c.listed) << c.what;
    EXPECT_EQ(app.messages, c.boxes) << c.what;
    EXPECT_EQ(form.RxLine, c.left) << c.what;
  }
  EXPECT_TRUE(app.errors.empty());
}

TEST_F(ReplyReceiver, ABoardThatNeverEndsItsLineCannotExhaustMemory) {
  size_t peak = 0;
  form.ComPort.OnRxChar = [&](int count) {
    form.ComPortRxChar(&form.ComPort, count);
    peak = std::max(peak, form.RxLine.capacity());
  };
  const std::string flood(200000, 'z');
  std::thread board([&] { peer.Write(flood + "\rVERIFY=OK\r"); });
  const bool verdict = app.RunUntil([&] { return !app.messages.empty(); });
  board.join();
  ASSERT_TRUE(verdict);
  EXPECT_LT(peak, 2 * kMaxReplyLineLength);
  // The line ends as usual with what was kept, and its storage is given back.
  EXPECT_EQ(form.LB_RX.Items(),
            (std::vector<std::string>{std::string(kMaxReplyLineLength, 'z'), "VERIFY=OK"}));
  EXPECT_EQ(app.messages, std::vector<std::string>{kOkBox});
  EXPECT_EQ(form.RxLine.capacity(), std::string().capacity());
}

TEST_F(ReplyReceiver, ListsOnlyWhileLoggingIsOnButEvaluatesAlways) {
  form.CB_RX.UserSetChecked(false);
  Feed("VERIFY=OK\rFIRST\r");
  EXPECT_TRUE(form.LB_RX.Items().empty());
  EXPECT_EQ(app.messages, std::vector<std::string>{kOkBox});
  form.CB_RX.UserSetChecked(true);
  Feed("SECOND\r");
  EXPECT_EQ(form.LB_RX.Items(), std::vector<std::string>{"SECOND"});
}

TEST_F(ReplyReceiver, TwoVerdictsInOneEventGiveTwoBoxesInOrder) {
  std::vector<std::string> whileOpen;
  app.onBox = [&](const std::string& text) {
    // Listed first, evaluated after; the line stays until the box is closed.
    whileOpen.push_back(text + " | " + form.RxLine + " | " +
                        std::to_string(form.LB_RX.Items().size()));
  };
  Feed("VERIFY=OK\rVERIFY=ERR\r");
  EXPECT_EQ(whileOpen,
            (std::vector<std::string>{kOkBox + " | VERIFY=OK | 1", kErrBox + " | VERIFY=ERR | 2"}));
  EXPECT_EQ(form.RxLine, "");
}

TEST_F(ReplyReceiver, BytesArrivingWhileABoxIsOpenAreHandledAfterItCloses) {
  bool listedWhileOpen = false;
  app.onBox = [&](const std::string&) {
    if (app.messages.size() > 1) return;
    peer.Write("LATE\r");
    ASSERT_TRUE(WaitUnread(5));
    for (int i = 0; i < 100; ++i) app.ProcessMessages();
    listedWhileOpen = form.LB_RX.Items().size() > 1;
  };
  peer.Write("VERIFY=OK\r");
  // Nothing more is sent: the waiting bytes come by themselves once the box has closed.
  ASSERT_TRUE(app.RunUntil([&] { return form.LB_RX.Items().size() == 2; }));
  EXPECT_FALSE(listedWhileOpen);
  EXPECT_EQ(form.LB_RX.Items(), (std::vector<std::string>{"VERIFY=OK", "LATE"}));
  EXPECT_EQ(app.messages, std::vector<std::string>{kOkBox});
}

TEST_F(ReplyReceiver, AClickOnCloseWhileAVerdictBoxIsOpenEndsTheConnectionCleanly) {
  app.onBox = [&](const std::string&) {
    if (app.messages.size() == 1) form.BtnClose.UserClick();
  };
  // The form's own binding: the counting one would ask the closed port.
  form.ComPort.OnRxChar = [this](int count) { form.ComPortRxChar(&form.ComPort, count); };
  peer.Write("VERIFY=OK\rLOST\r");
  ASSERT_TRUE(app.RunUntil([&] { return !form.ComPort.Connected(); }));
  EXPECT_EQ(form.LB_RX.Items(), std::vector<std::string>{"VERIFY=OK"});
  EXPECT_TRUE(app.errors.empty());
  form.BtnOpen.UserClick();
  ASSERT_TRUE(form.ComPort.Receiving());
  peer.Write("VERIFY=ERR\r");
  ASSERT_TRUE(app.RunUntil([&] { return app.messages.size() == 2; }));
  EXPECT_EQ(app.messages.back(), kErrBox);
}

TEST_F(ReplyReceiver, AnErrorInsideTheHandlerStopsReceptionUntilTheNextOpen) {
  app.onBox = [](const std::string&) { throw Exception("box failed"); };
  peer.Write("VERIFY=OK\r");
  ASSERT_TRUE(app.RunUntil([&] { return !form.ComPort.Receiving(); }));
  EXPECT_TRUE(app.errors.empty()) << "the error is not shown";
  EXPECT_EQ(form.LB_RX.Items(), std::vector<std::string>{"VERIFY=OK"});
  EXPECT_EQ(form.RxLine, "VERIFY=OK") << "keeps what it held";

  app.onBox = nullptr;
  peer.Write("IGNORED\r");
  ASSERT_TRUE(WaitUnread(8));
  for (int i = 0; i < 100; ++i) app.ProcessMessages();
  EXPECT_EQ(form.LB_RX.Items().size(), 1u);

  form.BtnClose.UserClick();
  form.BtnOpen.UserClick();
  ASSERT_TRUE(form.ComPort.Receiving());
  EXPECT_EQ(form.RxLine, "");
  peer.Write("AGAIN\r");
  ASSERT_TRUE(app.RunUntil([&] { return form.LB_RX.Items().size() == 2; }));
  EXPECT_EQ(form.LB_RX.Items().back(), "AGAIN");
}

}  // namespace
}  // namespace korvane
