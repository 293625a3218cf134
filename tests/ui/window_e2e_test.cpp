// SPDX-License-Identifier: MIT
// The real window (offscreen) and korvane-sim over a pseudo-terminal, driven by key and
// mouse input: open COM20, send every setting, upload, and talk to the board in the console.
#include <QDoubleSpinBox>

#include "link/com_names.h"
#include "tests/support/sim_process.h"
#include "tests/ui/waveform_menu_driver.h"
#include "tests/ui/window_fixture.h"

namespace korvane {
namespace {

class WindowE2e : public WindowTest {
 protected:
  WindowE2e() {
    // The board registers a port name of its own; COM20 is pointed at it here, so a board
    // that the user runs on COM20 meanwhile is left alone.
    const std::string board = sim.SlavePath();
    form->ComPort.Resolver = [board](const std::string& name) {
      return name == "COM20" ? board : ComDevicePath(name);
    };
    services.onBox = [this](QMessageBox& box) {
      boxes.push_back(box.text());
      QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
    };
  }

  void Click(const char* button) { QTest::mouseClick(Find<QPushButton>(button), Qt::LeftButton); }
  bool Listed(const QString& line) {
    return !Find<QListWidget>("LB_RX")->findItems(line, Qt::MatchExactly).isEmpty();
  }
  int ListCount() { return Find<QListWidget>("LB_RX")->count(); }
  bool WaitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 20000); }

  SimProcess sim{KORVANE_SIM_PATH, {"--com", "12"}};
  std::vector<QString> boxes;
};

TEST_F(WindowE2e, OpenSendSettingsUploadAndAskForHelp) {
  // COM-Settings: type the port over the selected text and open it.
  auto* port = Find<QComboBox>("CB_ComPort");
  Focus(port);
  QTest::keyClicks(QApplication::focusWidget(), "COM20");
  ASSERT_EQ(form->CB_ComPort.ItemIndex(), 19);
  Click("BtnOpen");
  ASSERT_EQ(Find<QLabel>("StatusBar1_Panel1")->text(), "Comport = COM20");
  EXPECT_EQ(Find<LedCheck>("LED_Comport")->grab().toImage().pixelColor(9, 9), QColor(0, 255, 0));
  ASSERT_TRUE(boxes.empty());

  // Debug: list what the board answers from now on.
  ShowPage(form->TabSheet4);
  auto* logging = Find<QCheckBox>("CB_RX");
  QTest::mouseClick(logging, Qt::LeftButton, {}, QPoint(8, logging->height() / 2));
  ASSERT_TRUE(form->CB_RX.Checked());

  // DDS: every setting, then one step of the sweep slider.
  ShowPage(form->TabSheet2);
  for (const char* button : {"BtnWSend", "BtnFSend", "BtnASend", "BtnOSend"}) Click(button);
  ASSERT_TRUE(WaitFor([&] { return ListCount() == 4; })) << ListCount();
  Focus(Find<QScrollBar>("SB_Frq"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
  EXPECT_EQ(Find<QLineEdit>("ED_Wert")->text(), "500.990");
  ASSERT_TRUE(WaitFor([&] { return ListCount() == 5; })) << ListCount();
  auto* list = Find<QListWidget>("LB_RX");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(list->item(i)->text(), "OK") << i;

  // User-Waveform: the design list, checked at start, verifies.
  ShowPage(form->TabSheet3);
  Click("BtnWaveSend");
  ASSERT_TRUE(WaitFor([&] { return !boxes.empty(); }));
  EXPECT_EQ(boxes, std::vector<QString>{"Data Verify : ok"});
  EXPECT_EQ(Find<QLineEdit>("ED_Status")->text(), "OK");
  EXPECT_EQ(Find<QProgressBar>("PB1")->maximum(), 2 * 128 + 2);

  // Debug: HELP from the console; the answer is listed.
  ShowPage(form->TabSheet4);
  const int before = ListCount();
  Click("BtnDebug");
  ASSERT_TRUE(WaitFor([&] {
    for (int i = before; i < ListCount(); ++i)
      if (list->item(i)->text().contains("commands")) return true;
    return false;
  }));
  EXPECT_EQ(boxes.size(), 1u);

  window->close();
  EXPECT_FALSE(form->ComPort.Connected());
}

TEST_F(WindowE2e, AGeneratedSinePassesTheCheckAndVerifies) {
  Focus(Find<QComboBox>("CB_ComPort"));
  QTest::keyClicks(QApplication::focusWidget(), "COM20");
  Click("BtnOpen");
  ASSERT_TRUE(form->ComPort.Connected());

  ShowPage(form->TabSheet3);
  ChooseFromMemoMenu(Find<QPlainTextEdit>("M_Waveform"), "Generate...", [](QDialog& dialog) {
    dialog.findChild<QComboBox*>("Shape")->setCurrentText("sine");
    dialog.findChild<QDoubleSpinBox*>("Cycles")->setValue(3);
    dialog.accept();
  });
  ASSERT_EQ(form->M_Waveform.LineCount(), 128);  // the table of the width shown
  EXPECT_EQ(form->M_Waveform.Line(0), "2048");
  Click("BtnCheck");
  ASSERT_EQ(Find<QLineEdit>("ED_Status")->text(), "OK");
  Click("BtnWaveSend");
  ASSERT_TRUE(WaitFor([&] { return !boxes.empty(); }));
  EXPECT_EQ(boxes, std::vector<QString>{"Data Verify : ok"});
  EXPECT_EQ(Find<QProgressBar>("PB1")->maximum(), 2 * 128 + 2);
}

}  // namespace
}  // namespace korvane
