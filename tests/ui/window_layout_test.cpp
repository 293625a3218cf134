// SPDX-License-Identifier: MIT
// The window as it stands after start: places and sizes, tab order, texts, looks, the lamp.
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <map>

#include "base/release.h"
#include "tests/ui/window_fixture.h"
#include "ui/app_icon.h"
#include "ui/led_check.h"

namespace korvane {
namespace {

// Compares the freshly started window with fixed expectations: geometry, tab order, texts, fonts
// and single pixels. One table of rectangles serves two tests, once as the expected places and
// once as the list of widgets whose geometry must survive a resize. Most tests take a new form and
// window from the fixture and find widgets by name, bringing a page to the front before they use
// the focus or the mouse on it. Colours are read from a grabbed image of the widget, so they check
// what is really painted.
struct Place {
  const char* name;
  // Left, top, width and height, as QWidget::geometry() gives them relative to the parent.
  QRect rect;
};

// Places relative to the tab sheet, or to the client area for the page control and the LED.
const Place kPlaces[] = {
    {"PageControl1", {8, 8, 529, 337}},
    {"LED_Comport", {440, 8, 81, 18}},
    // COM-Settings
    {"Label1", {8, 16, 73, 20}},
    {"Label2", {8, 72, 29, 20}},
    {"CB_ComPort", {56, 64, 145, 28}},
    {"BtnOpen", {16, 144, 75, 25}},
    {"BtnClose", {112, 144, 75, 25}},
    // Debug
    {"Label11", {16, 32, 48, 20}},
    {"ED_Debug", {96, 32, 121, 28}},
    {"BtnDebug", {232, 32, 75, 25}},
    {"Label12", {16, 88, 23, 20}},
    {"LB_RX", {96, 88, 249, 145}},
    {"BtnClr", {368, 208, 75, 25}},
    {"CB_RX", {96, 240, 97, 17}},
    // DDS
    {"Label3", {16, 16, 72, 20}},
    {"Label14", {16, 40, 27, 13}},
    {"ED_Wave", {104, 16, 121, 28}},
    {"BtnWSend", {240, 16, 75, 25}},
    {"Label22", {352, 48, 68, 20}},
    {"ED_Max_Frq", {352, 72, 97, 28}},
    {"Label4", {16, 72, 75, 20}},
    {"Label15", {16, 96, 69, 13}},
    {"ED_Frq", {104, 72, 121, 28}},
    {"BtnFSend", {240, 72, 75, 25}},
    {"Label5", {16, 128, 71, 20}},
    {"Label16", {16, 152, 45, 13}},
    {"ED_Amp", {104, 128, 121, 28}},
    {"BtnASend", {240, 128, 75, 25}},
    {"Label13", {16, 184, 44, 20}},
    {"Label17", {16, 208, 45, 13}},
    {"ED_Off", {104, 184, 121, 28}},
    {"BtnOSend", {240, 184, 75, 25}},
    {"Bevel1", {8, 192, 505, 41}},
    {"Label19", {16, 240, 25, 20}},
    {"Label18", {168, 240, 75, 20}},
    {"Label20", {320, 240, 29, 20}},
    {"Label21", {424, 240, 24, 20}},
    {"ED_Min", {16, 264, 89, 28}},
    {"SB_Frq", {112, 264, 201, 25}},
    {"ED_Max", {320, 264, 89, 28}},
    {"ED_Wert", {424, 264, 89, 28}},
    // User-Waveform
    {"Label23", {32, 8, 113, 20}},
    {"CB_Width", {32, 32, 129, 28}},
    {"Label6", {8, 96, 71, 20}},
    {"Edit4", {96, 88, 65, 28}},
    {"Label7", {8, 136, 75, 20}},
    {"Edit5", {96, 128, 65, 28}},
    {"Label8", {8, 176, 74, 20}},
    {"ED_MaxItem", {96, 168, 65, 28}},
    {"Label24", {192, 8, 121, 20}},
    {"M_Waveform", {192, 32, 153, 169}},
    {"Label9", {360, 40, 40, 20}},
    {"ED_Items", {416, 32, 65, 28}},
    {"BtnSave", {360, 144, 75, 25}},
    {"BtnLoad", {360, 176, 75, 25}},
    {"Label10", {8, 232, 47, 20}},
    {"ED_Status", {72, 232, 273, 28}},
    {"BtnCheck", {360, 232, 75, 25}},
    {"PB1", {72, 272, 273, 25}},
    {"BtnWaveSend", {360, 264, 137, 33}},
};

// Takes a snapshot that can be compared as a whole before and after a resize. A name without a
// widget is left out and not reported here; the test of places does that.
std::map<QString, QRect> Geometries(const QWidget& window) {
  std::map<QString, QRect> all;
  for (const Place& place : kPlaces) {
    const auto* widget = window.findChild<QWidget*>(place.name);
    if (widget) all[place.name] = widget->geometry();
  }
  return all;
}

TEST_F(WindowTest, EveryControlSitsAtItsPlaceAndSize) {
  for (const Place& place : kPlaces) {
    auto* widget = Find<QWidget>(place.name);
    // Find() has already recorded the failure; going on lets the remaining places be checked too.
    if (!widget) continue;
    const QRect actual = widget->geometry();
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      // Labels fit their caption: the design width, or more where this font needs it.
      const int text = QFontMetrics(label->font()).horizontalAdvance(label->text());
      EXPECT_EQ(actual.topLeft(), place.rect.topLeft()) << place.name;
      EXPECT_EQ(actual.height(), place.rect.height()) << place.name;
      // With a design width of 68, a text of 60 pixels expects 68 and one of 71 expects 71.
      EXPECT_EQ(actual.width(), std::max(place.rect.width(), text)) << place.name;
      // Bounds the growth at 10 pixels, so a much wider font fails here instead of silently
      // pushing labels into their neighbours.
      EXPECT_LE(actual.width(), place.rect.width() + 10) << place.name;
    } else {
      EXPECT_EQ(actual, place.rect) << place.name;
    }
  }
}

TEST_F(WindowTest, TheLabelOfTheFrequencyRangeGrowsWithItsNewCaption) {
  auto* label = Find<QLabel>("Label15");
  EXPECT_EQ(label->text(), "1.0 - 50000.000");
  // 69 is the design width of this label in kPlaces; the caption set at start needs more.
  EXPECT_GT(label->width(), 69);
  EXPECT_GE(label->width(), QFontMetrics(label->font()).horizontalAdvance(label->text()));
}

TEST_F(WindowTest, ClientAreaStatusBarCaptionAndIcon) {
  // The height is the status bar's top of 352 plus its 23 pixels. The width is the page control's
  // 529 plus a margin of 8 on either side.
  EXPECT_EQ(window->size(), QSize(545, 375));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Korvane  |  ") + kVersion);
  QStatusBar* status = window->statusBar();
  EXPECT_EQ(status->geometry(), QRect(0, 352, 545, 23));
  EXPECT_TRUE(status->isSizeGripEnabled());
  EXPECT_EQ(status->font(), QApplication::font());

  auto* panel1 = Find<QLabel>("StatusBar1_Panel1");
  auto* panel2 = Find<QLabel>("StatusBar1_Panel2");
  auto* panel3 = Find<QLabel>("StatusBar1_Panel3");
  EXPECT_EQ(panel1->width(), 150);
  EXPECT_EQ(panel2->width(), 200);
  // QRect::right() is the last column inside the rectangle, so one more is where the next panel
  // has to begin: no gap and no overlap.
  EXPECT_EQ(panel2->geometry().left(), panel1->geometry().right() + 1);
  EXPECT_EQ(panel3->geometry().left(), panel2->geometry().right() + 1);
  // The last panel takes what the size grip leaves.
  EXPECT_GT(panel3->width(), 545 - 150 - 200 - 30);
  for (auto* panel : {panel1, panel2, panel3}) EXPECT_EQ(panel->alignment(), Qt::AlignCenter);
  EXPECT_EQ(panel2->text(), kMakerWebAddress);
  EXPECT_EQ(panel3->text(), kMakerMailAddress);

  const QImage icon = window->windowIcon().pixmap(32, 32).toImage();
  // QIcon may hand out a smaller pixmap than requested, so this shows that 32 by 32 is really
  // available.
  EXPECT_EQ(icon.size(), QSize(32, 32));
}

TEST(AppIcon, PixelsOfTheDrawing) {
  // This test has no fixture, so it brings up the application object itself.
  TestApp();
  const QImage icon = AppIconImage();
  ASSERT_EQ(icon.size(), QSize(32, 32));
  const QColor silver(192, 192, 192);
  // Several points lie in pairs on the two sides of an edge. (1, 1) is black and (2, 2) silver, so
  // the border is two pixels wide there; (5, 7) is silver and (6, 7) black, where the drawing
  // starts.
  const std::tuple<int, int, QColor> pixels[] = {
      {0, 0, Qt::black}, {1, 1, Qt::black},   {31, 31, Qt::black}, {30, 1, Qt::black},
      {2, 2, silver},    {29, 29, silver},    {5, 7, silver},      {6, 6, silver},
      {6, 7, Qt::black}, {16, 17, Qt::black}, {17, 17, silver},    {16, 18, silver},
      {18, 21, silver},  {19, 21, Qt::black}, {23, 25, Qt::black}, {24, 25, silver},
      {23, 26, silver},  {15, 15, Qt::black},
  };
  for (const auto& [x, y, color] : pixels) EXPECT_EQ(icon.pixelColor(x, y), color) << x << "," << y;
}

TEST_F(WindowTest, TabOrderOfEveryPage) {
  // Each list begins with the control that gets the focus first, and its order is the order in
  // which Tab must visit the rest.
  const std::pair<const TTabSheet*, std::vector<const char*>> pages[] = {
      {&form->TabSheet1, {"CB_ComPort", "BtnOpen", "BtnClose"}},
      {&form->TabSheet4, {"ED_Debug", "BtnDebug", "LB_RX", "BtnClr", "CB_RX"}},
      {&form->TabSheet2,
       {"ED_Wave", "ED_Frq", "ED_Amp", "BtnWSend", "BtnFSend", "BtnASend", "ED_Off", "BtnOSend",
        "SB_Frq", "ED_Min", "ED_Max", "ED_Wert", "ED_Max_Frq"}},
      // BtnCheck is disabled after start and the progress bar takes no focus.
      {&form->TabSheet3,
       {"M_Waveform", "Edit4", "Edit5", "ED_MaxItem", "ED_Items", "ED_Status", "BtnSave", "BtnLoad",
        "BtnWaveSend", "CB_Width"}},
  };
  // The model control a focused widget belongs to (a combo box's line edit, the tab bar).
  auto named = [](QWidget* w) {
    // Inner widgets of Qt have no name or one that begins with qt_, so the climb from a combo
    // box's line edit ends at the combo box.
    while (w && (w->objectName().isEmpty() || w->objectName().startsWith("qt_")))
      w = w->parentWidget();
    // An empty name stands for no focus or no named parent, and it then shows up as a mismatch in
    // the list.
    return w ? w->objectName() : QString();
  };
  for (const auto& [sheet, order] : pages) {
    ShowPage(*sheet);
    Focus(Find<QWidget>(order.front()));
    std::vector<QString> seen{named(QApplication::focusWidget())};
    // The first control is already in the list, so three names take two presses of Tab.
    for (size_t i = 1; i < order.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      seen.push_back(named(QApplication::focusWidget()));
    }
    EXPECT_EQ(seen, std::vector<QString>(order.begin(), order.end())) << sheet->Caption();
    // From the last control Tab goes on to the tabs and then to the first control again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Leaving the last control must lead to the tabs and not into a page that is hidden.
    EXPECT_EQ(named(QApplication::focusWidget()), "PageControl1") << sheet->Caption();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(named(QApplication::focusWidget()), order.front()) << sheet->Caption();
  }
}

TEST_F(WindowTest, TextsAndStatesRightAfterStart) {
  auto* tabs = Find<QTabWidget>("PageControl1");
  // The loop below reads four tabs by index, so a different number ends the test here.
  ASSERT_EQ(tabs->count(), 4);
  const char* captions[] = {"COM-Settings", "Debug", "DDS", "User-Waveform"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(tabs->tabText(i), captions[i]);
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_EQ(Find<QLabel>("StatusBar1_Panel1")->text(), "Comport = closed");

  const std::pair<const char*, const char*> edits[] = {
      {"ED_Debug", "HELP"}, {"ED_Wave", "0"},        {"ED_Max_Frq", "50000.000"},
      {"ED_Frq", "100.0"},  {"ED_Amp", "2000"},      {"ED_Off", "0"},
      {"ED_Min", "1.000"},  {"ED_Max", "50000.000"}, {"ED_Wert", "1.000"},
      {"Edit4", "0"},       {"Edit5", "4095"},       {"ED_MaxItem", "128"},
      {"ED_Items", "128"},  {"ED_Status", "OK"},
  };
  for (const auto& [name, text] : edits) EXPECT_EQ(Find<QLineEdit>(name)->text(), text) << name;

  auto* com = Find<QComboBox>("CB_ComPort");
  EXPECT_EQ(com->count(), 20);
  EXPECT_EQ(com->itemText(19), "COM20");
  EXPECT_EQ(com->currentText(), "COM1");
  auto* width = Find<QComboBox>("CB_Width");
  EXPECT_EQ(width->count(), 12);
  // Index 6 is the seventh width: 7 bits give 2 to the power of 7 = 128 values, the number that
  // ED_MaxItem and ED_Items show above.
  EXPECT_EQ(width->currentIndex(), 6);
  EXPECT_EQ(width->currentText(), "7bit (128)");
  // The model separates lines by CR LF while the widget returns a bare line feed, so the expected
  // text is converted first.
  EXPECT_EQ(Find<QPlainTextEdit>("M_Waveform")->toPlainText(),
            QString::fromLatin1(DesignWaveformText()).replace("\r\n", "\n"));
  EXPECT_EQ(Find<QListWidget>("LB_RX")->count(), 0);
  EXPECT_FALSE(Find<QCheckBox>("CB_RX")->isChecked());
  EXPECT_EQ(Find<QCheckBox>("CB_RX")->text(), "enable");
  // The waveform counts as checked after start: the status is "OK", there is nothing to check, and
  // saving and sending are open. An edit turns all three buttons round.
  EXPECT_FALSE(Find<QPushButton>("BtnCheck")->isEnabled());
  EXPECT_TRUE(Find<QPushButton>("BtnSave")->isEnabled());
  EXPECT_TRUE(Find<QPushButton>("BtnWaveSend")->isEnabled());
  EXPECT_EQ(Find<QPushButton>("BtnWaveSend")->text(), "send waveform");
  EXPECT_EQ(Find<QScrollBar>("SB_Frq")->value(), 0);
  EXPECT_FALSE(Find<LedCheck>("LED_Comport")->Checked());
}

TEST_F(WindowTest, ReadOnlyFieldsAreSilverAndTheOthersNot) {
  ShowPage(form->TabSheet3);
  const QColor silver(192, 192, 192);
  for (const char* name : {"Edit4", "Edit5", "ED_MaxItem", "ED_Items", "ED_Status"}) {
    auto* edit = Find<QLineEdit>(name);
    EXPECT_TRUE(edit->isReadOnly()) << name;
    // Inside the frame, right of the text.
    const QImage image = edit->grab().toImage();
    // For a field of 65 by 28 this is the point (59, 14): far enough from the frame on the right
    // and clear of a short text on the left.
    EXPECT_EQ(image.pixelColor(image.width() - 6, image.height() / 2), silver) << name;
  }
  ShowPage(form->TabSheet2);
  for (const char* name : {"ED_Max_Frq", "ED_Wert"}) {
    const QImage image = Find<QLineEdit>(name)->grab().toImage();
    EXPECT_EQ(image.pixelColor(image.width() - 6, image.height() / 2), silver) << name;
  }
  for (const char* name : {"ED_Wave", "ED_Frq", "ED_Amp", "ED_Off", "ED_Min", "ED_Max"}) {
    EXPECT_FALSE(Find<QLineEdit>(name)->isReadOnly()) << name;
    // Asks the palette for the background and not a pixel, so the length of the text has no
    // influence.
    EXPECT_NE(Find<QLineEdit>(name)->palette().color(QPalette::Base), silver) << name;
  }
}

TEST_F(WindowTest, FontsAtTheirPixelSizes) {
  auto check = [&](const char* name, int pixels) {
    // QFontInfo describes the font actually in use, not the one requested, so a replacement for a
    // missing family is noticed.
    const QFontInfo info(Find<QWidget>(name)->font());
    EXPECT_EQ(info.pixelSize(), pixels) << name;
    EXPECT_EQ(info.family(), "Liberation Sans") << name;
  };
  for (const char* name : {"Label1", "CB_ComPort", "BtnOpen", "ED_Frq", "M_Waveform", "LB_RX"})
    check(name, 16);
  for (const char* name : {"Label14", "Label15", "Label16", "Label17", "LED_Comport"})
    check(name, 11);
}

TEST_F(WindowTest, TheLampIsDarkGreenOffAndBrightGreenOn) {
  auto* led = Find<LedCheck>("LED_Comport");
  // Grabs the widget anew on each call, so a colour read after SetChecked() shows the new state.
  const auto lampAt = [&](int x, int y) { return led->grab().toImage().pixelColor(x, y); };
  // Lamp 16 x 16 at (1, 1): frame, bevel, black outline, then the colour inside.
  EXPECT_EQ(lampAt(9, 9), QColor(0, 96, 0));
  // The lamp covers 1 to 16 in both directions. Frame, bevel and outline take 1, 2 and 3 on one
  // side and 16, 15 and 14 on the other, which leaves 4 to 13 for the colour; hence the probes at
  // (4, 4) and (13, 13).
  EXPECT_EQ(lampAt(4, 4), QColor(0, 96, 0));
  EXPECT_EQ(lampAt(3, 3), QColor(Qt::black));
  EXPECT_EQ(lampAt(14, 14), QColor(Qt::black));
  // Compared through rgb() because QColor's own comparison also looks at the colour model and at
  // finer steps than 8 bits. Light at the top left and dark at the bottom right make the edge look
  // raised.
  EXPECT_EQ(lampAt(2, 2).rgb(), led->palette().color(QPalette::Light).rgb());
  EXPECT_EQ(lampAt(15, 15).rgb(), led->palette().color(QPalette::Dark).rgb());
  EXPECT_EQ(lampAt(1, 1).rgb(), led->palette().color(QPalette::Button).rgb());
  form->LED_Comport.SetChecked(true);
  EXPECT_EQ(lampAt(9, 9), QColor(0, 255, 0));
  EXPECT_EQ(lampAt(13, 13), QColor(0, 255, 0));
  // Switching off again must bring back the dark green, so the lamp doesn't just react to its
  // first change.
  form->LED_Comport.SetChecked(false);
  EXPECT_EQ(lampAt(9, 9), QColor(0, 96, 0));
}

TEST_F(WindowTest, TheBevelDrawsASunkenBottomLineAndLetsClicksThrough) {
  ShowPage(form->TabSheet2);
  auto* bevel = Find<QWidget>("Bevel1");
  const QImage image = bevel->grab().toImage();
  // The bevel starts at 192 and is 41 high, so its last row is 192 + 40 = 232.
  const int bottom = image.height() - 1;  // y 232 on the sheet
  // Both ends and a point between them, to show that the line runs over the full width.
  for (int x : {0, 250, image.width() - 1}) {
    // Dark above light is what makes the line look sunken.
    EXPECT_EQ(image.pixelColor(x, bottom - 1).rgb(), bevel->palette().color(QPalette::Dark).rgb());
    EXPECT_EQ(image.pixelColor(x, bottom).rgb(), bevel->palette().color(QPalette::Light).rgb());
  }
  // It overlaps the offset row, which still takes the mouse.
  auto* offset = Find<QLineEdit>("ED_Off");
  // The bevel sits at (8, 192), so this is (118, 202) on the sheet. The edit begins at (104, 184),
  // which makes it (14, 18) inside the edit.
  const QPoint onSheet = bevel->mapToParent(QPoint(110, 10));
  const QPoint inBoth = offset->mapFromParent(onSheet);
  // The rest has a meaning just where the two widgets overlap, so a changed layout stops the test
  // here.
  ASSERT_TRUE(offset->rect().contains(inBoth));
  QTest::mouseClick(offset, Qt::LeftButton, {}, inBoth);
  EXPECT_TRUE(offset->hasFocus());
  // The click above was sent straight to the edit. This lookup by position shows that the bevel is
  // passed over when Qt searches for the widget under the mouse.
  EXPECT_EQ(bevel->parentWidget()->childAt(onSheet), offset);
}

TEST_F(WindowTest, ASmallerWindowScrollsAndMovesNothing) {
  const auto before = Geometries(*window);
  // At the design size the content fits exactly, so neither bar may show.
  EXPECT_FALSE(window->Scroller()->horizontalScrollBar()->isVisible());
  EXPECT_FALSE(window->Scroller()->verticalScrollBar()->isVisible());
  window->resize(300, 200);
  // The bars appear once the new size has been laid out, so the test waits for both of them.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return window->Scroller()->horizontalScrollBar()->isVisible() &&
               window->Scroller()->verticalScrollBar()->isVisible();
      },
      5000));
  EXPECT_EQ(window->size(), QSize(300, 200));
  // Geometry is relative to the parent, so the controls keep their rectangles even while part of
  // the page control lies outside the visible area.
  EXPECT_EQ(Geometries(*window), before);
  // The status bar stays at the lower edge and doesn't scroll: for a height of 200 its last row is
  // 199.
  EXPECT_EQ(window->statusBar()->geometry().bottom(), 199);
  window->resize(800, 600);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->size() == QSize(800, 600); }, 5000));
  // A larger window leaves empty space around the controls and doesn't stretch them.
  EXPECT_EQ(Geometries(*window), before);
}

}  // namespace
}  // namespace korvane
