// SPDX-License-Identifier: MIT
// The window and the waveform tools' windows on the screen they open on: at the window's own
// place whenever all of it fits the available area, otherwise moved and if need be sized into
// it. Run offscreen (an 800 x 600 screen) and, by ctest, on virtual X servers: 1600 x 1200 at
// a scale of 2, and at a scale of 1. KORVANE_SCREEN_CASE says which rule the screen calls
// for: "keeps" (the place fits) or "moves".
#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>
#include <string>

#include "app/window_layout.h"
#include "tests/ui/waveform_menu_driver.h"
#include "tests/ui/window_fixture.h"
#include "ui/waveform_preview.h"

namespace korvane {
namespace {

std::string Text(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
         "x" + std::to_string(r.height());
}

class ScreenPlaceTest : public WindowTest {
 protected:
  QRect Area(QWidget* w) const { return w->screen()->availableGeometry(); }
  // All of the window, its frame included, lies on the screen's available area.
  void ExpectOnScreen(QWidget* w, const char* what) {
    EXPECT_TRUE(Area(w).contains(w->frameGeometry()))
        << what << " at " << Text(w->frameGeometry()) << " on " << Text(Area(w));
  }
};

TEST_F(ScreenPlaceTest, TheWindowKeepsItsPlaceWhereItFitsAndIsMovedOnScreenWhereNot) {
  const QRect frame = window->frameGeometry();
  const bool fits =
      Area(window.get()).contains(QRect(QPoint(kWindowLeft, kWindowTop), frame.size()));
  if (const char* expected = std::getenv("KORVANE_SCREEN_CASE")) {
    EXPECT_EQ(fits ? "keeps" : "moves", std::string(expected)) << Text(Area(window.get()));
  }
  ExpectOnScreen(window.get(), "the window");
  if (fits) {
    EXPECT_EQ(frame.topLeft(), QPoint(kWindowLeft, kWindowTop));
    EXPECT_EQ(window->size(), QSize(kClientWidth, kClientHeight));
  } else if (Area(window.get()).width() >= kClientWidth &&
             Area(window.get()).height() >= kClientHeight) {
    EXPECT_EQ(window->size(), QSize(kClientWidth, kClientHeight)) << "moved, not sized";
  }
}

TEST_F(ScreenPlaceTest, TheWaveformToolsOpenOnScreen) {
  ShowPage(form->TabSheet3);
  auto* memo = Find<QPlainTextEdit>("M_Waveform");
  for (const char* entry : {"Generate...", "Import..."})
    ChooseFromMemoMenu(memo, entry, [&](QDialog& dialog) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
      ExpectOnScreen(&dialog, entry);
      dialog.reject();
    });
  ChooseFromMemoMenu(memo, "Preview...");
  WaveformPreview* preview = WaveformPreview::Of(window.get());
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(QTest::qWaitForWindowExposed(preview));
  ExpectOnScreen(preview, "the preview");
}

}  // namespace
}  // namespace korvane
