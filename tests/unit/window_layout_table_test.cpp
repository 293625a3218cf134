// SPDX-License-Identifier: MIT
// The one table of the window's controls that every binding places them from.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "app/window_layout.h"
#include "tests/support/headless_services.h"

namespace korvane {
namespace {

TEST(WindowLayoutTable, EachSheetHasOneFocusChainAndDistinctNames) {
  HeadlessServices services;
  TForm1 form(services);
  const auto layout = WindowLayout(form);
  std::set<const TControl*> controls;
  std::map<const TTabSheet*, std::vector<int>> orders;
  std::map<const TTabSheet*, std::set<std::string>> names;
  for (const ControlLayout& entry : layout) {
    EXPECT_TRUE(controls.insert(entry.control).second) << entry.control->Name();
    const LayoutRect& r = entry.place;
    EXPECT_GT(r.width, 0) << entry.control->Name();
    EXPECT_GT(r.height, 0) << entry.control->Name();
    // Inside the page control's sheet area, or for the LED the client area above the tabs.
    const int right = entry.sheet ? kPageControlPlace.width : kClientWidth;
    EXPECT_LE(r.x + r.width, right) << entry.control->Name();
    if (entry.tabOrder < 0) continue;
    orders[entry.sheet].push_back(entry.tabOrder);
    EXPECT_FALSE(entry.accessibleName.empty()) << entry.control->Name();
    EXPECT_TRUE(names[entry.sheet].insert(entry.accessibleName).second) << entry.accessibleName;
    if (entry.label != nullptr) {
      // A label names a control on its own sheet, and only one.
      EXPECT_TRUE(controls.count(entry.label)) << entry.control->Name();
      EXPECT_EQ(LayoutOf(layout, *entry.label)->sheet, entry.sheet) << entry.control->Name();
    }
  }
  EXPECT_EQ(orders.size(), form.PageControl1.Pages().size());
  for (auto& [sheet, order] : orders) {
    std::sort(order.begin(), order.end());
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], int(i)) << sheet->Caption();
  }
}

TEST(WindowLayoutTable, NamesOfFieldsAndOfTheSendButtons) {
  HeadlessServices services;
  TForm1 form(services);
  const std::pair<const TControl*, const char*> names[] = {
      {&form.ED_Frq, "Frequency"},
      {&form.ED_Wave, "Waveform"},
      {&form.CB_ComPort, "Port"},
      {&form.M_Waveform, "Waveform values"},
      {&form.BtnWSend, "Send waveform"},
      {&form.BtnFSend, "Send frequency"},
      {&form.BtnASend, "Send amplitude"},
      {&form.BtnOSend, "Send offset"},
      {&form.BtnOpen, "open"},
      {&form.LED_Comport, "Comport"},
      {&form.Label4, ""},
  };
  for (const auto& [control, name] : names) EXPECT_EQ(AccessibleName(form, *control), name);
  EXPECT_EQ(AccessibleName(form, form.StatusBar1), "");
  EXPECT_EQ(form.BtnFSend.Caption(), "send");
}

TEST(WindowLayoutTable, AWindowKeepsItsPlaceWhereItFitsAndIsMovedOrSizedWhereNot) {
  const LayoutRect work{0, 0, 1600, 1160};
  const std::pair<LayoutRect, LayoutRect> cases[] = {
      {{424, 313, 553, 402}, {424, 313, 553, 402}},    // fits: stays
      {{848, 626, 1106, 804}, {494, 356, 1106, 804}},  // right and bottom off: moved in
      {{-20, -5, 553, 402}, {0, 0, 553, 402}},         // left and top off
      {{848, 626, 2000, 1300}, {0, 0, 1600, 1160}},    // larger: sized to the work area
      {{1500, 100, 1700, 300}, {0, 100, 1600, 300}},   // wider only
  };
  for (const auto& [asked, fitted] : cases) {
    const LayoutRect got = FitToWorkArea(asked, work);
    EXPECT_EQ(got, fitted) << got.x << "," << got.y << " " << got.width << "x" << got.height;
  }
  // A work area that does not start at the origin (a second monitor, a task bar on the left).
  EXPECT_EQ(FitToWorkArea({424, 313, 553, 402}, {1600, 40, 800, 560}),
            (LayoutRect{1600, 198, 553, 402}));
}

}  // namespace
}  // namespace korvane
