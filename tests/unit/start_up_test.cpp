// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "app/handler_dispatch.h"
#include "app/main_form.h"
#include "base/errors.h"
#include "tests/support/headless_services.h"

namespace korvane {
namespace {

// Follows the main form through construction, RaiseCreate and RaiseClose, and checks three helpers
// that need no window. Construction alone gives the design state; RaiseCreate then replaces parts
// of it, such as the active page, the frequency limits and the check status. Each form test builds
// its own services and form, so no state passes between tests. The helpers yield the built-in
// waveform text, the message shown for an escaped exception and the title made from a program
// path.
TEST(StartUp, LeavesTheWindowAsTheUserFirstSeesIt) {
  HeadlessServices app;
  // The path is set before the form exists, because AppPath is derived from it during start-up:
  // "/opt/tools/gen" gives "/opt/tools/", with the slash kept.
  app.executablePath = "/opt/tools/gen";
  TForm1 form(app);
  form.RaiseCreate();

  EXPECT_EQ(form.PageControl1.ActivePageIndex(), 0);
  EXPECT_EQ(form.PageControl1.Pages()[0]->Caption(), "COM-Settings");
  EXPECT_EQ(form.StatusBar1.PanelText(0), "Comport = closed");
  EXPECT_FALSE(form.LED_Comport.Checked());
  EXPECT_EQ(form.ED_Max_Frq.Text(), "50000.000");
  EXPECT_EQ(form.ED_Max.Text(), "50000.000");
  EXPECT_EQ(form.Label15.Caption(), "1.0 - 50000.000");
  // Index 6 is the 7-bit entry, and 2 to the power of 7 gives the table size of 128. The built-in
  // waveform has 128 lines too, so it just fits.
  EXPECT_EQ(form.CB_Width.ItemIndex(), 6);
  EXPECT_EQ(form.CB_Width.Text(), "7bit (128)");
  EXPECT_EQ(form.ED_MaxItem.Text(), "128");
  EXPECT_EQ(form.ED_Items.Text(), "128");
  // Status and buttons look as they do after a passed check, although nobody has pressed the
  // button; in the design state the status still asks for one.
  EXPECT_EQ(form.ED_Status.Text(), "OK");
  EXPECT_FALSE(form.BtnCheck.Enabled());
  EXPECT_TRUE(form.BtnSave.Enabled());
  EXPECT_TRUE(form.BtnWaveSend.Enabled());
  EXPECT_EQ(form.WaveBits, 7);
  EXPECT_TRUE(form.RxLine.empty());
  EXPECT_EQ(form.MaxFrq, 50000.0);
  EXPECT_EQ(form.AppPath, "/opt/tools/");
  EXPECT_TRUE(app.messages.empty());
  EXPECT_TRUE(app.errors.empty());
  EXPECT_EQ(app.passes, 0) << "start-up processes no events";
}

TEST(StartUp, DescriptionHoldsTheDesignStateOfEveryControl) {
  HeadlessServices app;
  TForm1 form(app);  // before OnCreate

  // Page 3 is "User-Waveform". Start-up moves to page 0, so a form without RaiseCreate shows a
  // different page.
  EXPECT_EQ(form.PageControl1.ActivePageIndex(), 3);
  std::vector<std::string> pages;
  for (const TTabSheet* page : form.PageControl1.Pages()) pages.push_back(page->Caption());
  EXPECT_EQ(pages, (std::vector<std::string>{"COM-Settings", "Debug", "DDS", "User-Waveform"}));
  // The maker's contact details, the project's homepage and the package's mail address.
  EXPECT_EQ(form.StatusBar1.PanelText(1), "https://korvane.org");
  EXPECT_EQ(form.StatusBar1.PanelText(2), "support@korvane.org");
  // The size is asserted and not just expected, because front() and back() on an empty list are
  // undefined.
  ASSERT_EQ(form.CB_ComPort.Items().size(), 20u);
  EXPECT_EQ(form.CB_ComPort.Items().front(), "COM1");
  EXPECT_EQ(form.CB_ComPort.Items().back(), "COM20");
  EXPECT_EQ(form.CB_ComPort.Text(), "COM1");
  // The entries run from 2 to the power of 1 up to 2 to the power of 12, which is 4096.
  ASSERT_EQ(form.CB_Width.Items().size(), 12u);
  EXPECT_EQ(form.CB_Width.Items().front(), "1bit (2)");
  EXPECT_EQ(form.CB_Width.Items().back(), "12bit (4096)");
  EXPECT_EQ(form.CB_Width.ItemIndex(), 6);
  EXPECT_EQ(form.CB_Width.Text(), "7bit (128)");
  EXPECT_EQ(form.ED_MaxItem.Text(), "128");
  EXPECT_EQ(form.ED_Status.Text(), "? (please check Waveform)");
  EXPECT_EQ(form.ED_Items.Text(), "0");
  EXPECT_EQ(form.ED_Max.Text(), "10000.000");
  EXPECT_EQ(form.ED_Max_Frq.Text(), "10000.0");
  EXPECT_EQ(form.Label15.Caption(), "[1.0 - 10000.0]");
  EXPECT_EQ(form.ED_Debug.Text(), "HELP");
  EXPECT_EQ(form.ED_Frq.Text(), "100.0");
  EXPECT_EQ(form.ED_Amp.Text(), "2000");
  EXPECT_EQ(form.SB_Frq.Position(), 0);
  EXPECT_EQ(form.SB_Frq.Max(), 1000);
  EXPECT_EQ(form.PB1.Max(), 100);
  EXPECT_FALSE(form.CB_RX.Checked());
  EXPECT_TRUE(form.LB_RX.Items().empty());
  EXPECT_TRUE(form.BtnCheck.Enabled());
  EXPECT_TRUE(form.ED_Wert.ReadOnly());
  EXPECT_FALSE(form.ED_Frq.ReadOnly());
  EXPECT_EQ(form.StatusBar1.PanelText(0), "");
}

TEST(StartUp, DesignLinesAreTheRisingAndFallingHalfSine) {
  const std::string text = DesignWaveformText();
  // 128 lines of four digits plus "\r\n" make 128 * 6 = 768 bytes. The break after the last value
  // opens no further line.
  EXPECT_EQ(text.size(), 768u);
  TMemo memo("M", text);
  ASSERT_EQ(memo.LineCount(), 128);
  const std::pair<int, const char*> rows[] = {
      {0, "2047"},  {1, "2097"},  {2, "2147"},  {3, "2198"},   {32, "3495"}, {63, "4094"},
      {64, "4095"}, {65, "4094"}, {96, "3495"}, {126, "2147"}, {127, "2097"}};
  for (const auto& [line, value] : rows) EXPECT_EQ(memo.Line(line), value) << "line " << line;
}

TEST(StartUp, CloseReleasesThePortAndLeavesTheWindowState) {
  HeadlessServices app;
  TForm1 form(app);
  form.RaiseCreate();
  // The port was never opened here, so closing the window has to cope with nothing to release.
  form.RaiseClose();
  EXPECT_FALSE(form.ComPort.Connected());
  EXPECT_EQ(form.StatusBar1.PanelText(0), "Comport = closed");
  EXPECT_TRUE(app.errors.empty());
}

TEST(Dispatcher, ShowsWhatAHandlerLetsPassWithTheFinalDotRule) {
  // A text ending in a letter gains a dot. One that ends in a dot, a dash or a bracket stays as it
  // is, and so does an empty one.
  const std::pair<const char*, const char*> cases[] = {
      {"Cannot open file \"/x\". No such file or directory",
       "Cannot open file \"/x\". No such file or directory."},
      {"WriteFile function failed (win error code: 5)",
       "WriteFile function failed (win error code: 5)"},
      {"ends with a dot.", "ends with a dot."},
      {"ends with a dash-", "ends with a dash-"},
      {"", ""}};
  for (const auto& [message, shown] : cases) {
    HeadlessServices app;
    bool after = false;
    // RunHandler catches what the handler throws and records its text in app.errors, so the test
    // goes on after the call.
    RunHandler(app, [&] {
      throw EFileError(message);
      after = true;
    });
    // Asserted first, since errors[0] would not exist if nothing had been recorded.
    ASSERT_EQ(app.errors.size(), 1u);
    EXPECT_EQ(app.errors[0], shown);
    EXPECT_FALSE(after);
  }
}

TEST(Dispatcher, ApplicationTitle) {
  // The title is the file name up to its first dot, so "My.Tool.bin" gives "My". Both kinds of
  // slash end the directory part. A name wholly in capitals keeps just its first one, while
  // "korvane" and "My" are left alone.
  EXPECT_EQ(ApplicationTitle("/usr/bin/korvane"), "korvane");
  EXPECT_EQ(ApplicationTitle("/usr/bin/KORVANE"), "Korvane");
  EXPECT_EQ(ApplicationTitle("C:\\Tools\\GEN.EXE"), "Gen");
  EXPECT_EQ(ApplicationTitle("/opt/My.Tool.bin"), "My");
}

}  // namespace
}  // namespace korvane
