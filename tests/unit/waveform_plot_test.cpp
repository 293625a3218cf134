// SPDX-License-Identifier: MIT
// Where the parts of a waveform plot go, which the Qt and the Win32 plots both draw, and the
// plot of the window's list.
#include "waveform/waveform_plot.h"

#include <gtest/gtest.h>

#include "tests/support/headless_services.h"
#include "waveform/waveform_check.h"

namespace korvane {
namespace {

// 10 lines over a frame 100 wide (44 + 100 + 12) and 4095 / 45 high (18 + 90 + 32): a line
// every 11.1 pixels.
constexpr int kWidth = 156, kHeight = 140;

PlotData Data(std::vector<std::optional<int>> values, int tableSize = 0,
              std::optional<int> faultLine = std::nullopt) {
  return {std::move(values), tableSize, faultLine};
}

TEST(PlotLayout, PlacesLinesAcrossAndValuesUp) {
  const PlotData data = Data({0, 4095, 2048, 1});
  const PlotLayout layout(data, kWidth, kHeight);
  const PlotRect area = layout.Area();
  EXPECT_EQ(area.left, 44);
  EXPECT_EQ(area.top, 18);
  EXPECT_EQ(area.right(), kWidth - 12);
  EXPECT_EQ(area.bottom(), kHeight - 32);
  EXPECT_EQ(layout.PointOf(0, 0).x, 44);
  EXPECT_EQ(layout.PointOf(0, 0).y, area.bottom());
  EXPECT_EQ(layout.PointOf(3, 4095).x, area.right());
  EXPECT_EQ(layout.PointOf(3, 4095).y, area.top);
  EXPECT_DOUBLE_EQ(layout.PointOf(1.5, 0).x, 44 + 50);
  // Too small a plot still has a frame of one pixel.
  EXPECT_EQ(PlotLayout(data, 10, 10).Area().width, 1);
}

TEST(PlotLayout, BreaksTheCurveAtLinesWithoutAValueAndMarksThem) {
  const PlotData data =
      Data({0, 100, std::nullopt, 5, std::nullopt, 7, 8, 9, std::nullopt, 4}, 8, 4);
  const PlotLayout layout(data, kWidth, kHeight);
  const auto runs = layout.Runs();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].size(), 2u);  // lines 0 and 1
  EXPECT_EQ(runs[0][1].x, layout.PointOf(1, 100).x);
  EXPECT_EQ(runs[0][1].y, layout.PointOf(1, 100).y);
  EXPECT_EQ(runs[1].size(), 3u);  // lines 5 to 7
  EXPECT_EQ(runs[1][0].x, layout.PointOf(5, 7).x);
  // Lines 3 and 9 have no neighbour with a value: dots.
  const auto dots = layout.Dots();
  ASSERT_EQ(dots.size(), 2u);
  EXPECT_EQ(dots[0].x, layout.PointOf(3, 5).x);
  EXPECT_EQ(dots[1].y, layout.PointOf(9, 4).y);

  const auto bad = layout.BadLines();
  ASSERT_EQ(bad.size(), 3u);
  EXPECT_EQ(bad[1].x, layout.PointOf(4, 0).x);
  EXPECT_EQ(bad[1].top, layout.Area().top + 1);
  EXPECT_EQ(bad[1].bottom, layout.Area().bottom() - 1);
  ASSERT_TRUE(layout.FaultLine());
  EXPECT_EQ(layout.FaultLine()->x, layout.PointOf(4, 0).x);

  // Lines 8 and 9 lie beyond the table of 8: the shade starts half a line before line 8.
  const auto shade = layout.BeyondTable();
  ASSERT_TRUE(shade);
  EXPECT_DOUBLE_EQ(shade->left, layout.PointOf(7.5, 0).x);
  EXPECT_DOUBLE_EQ(shade->right(), layout.Area().right());
}

TEST(PlotLayout, MarksNothingThatIsNotThere) {
  const PlotData fits = Data({1, 2, 3}, 4, 3);  // a fault line past the end is not drawn
  const PlotLayout layout(fits, kWidth, kHeight);
  EXPECT_FALSE(layout.BeyondTable());
  EXPECT_FALSE(layout.FaultLine());
  EXPECT_TRUE(layout.BadLines().empty());
  EXPECT_TRUE(layout.Dots().empty());
  const PlotData none = Data({});
  EXPECT_TRUE(PlotLayout(none, kWidth, kHeight).Runs().empty());
  EXPECT_FALSE(PlotLayout(Data({1, 2}, 0), kWidth, kHeight).BeyondTable());
}

TEST(PlotLayout, LabelsBothAxesAndTheLastLine) {
  const PlotData data = Data({1, 2, 3});
  const PlotLayout layout(data, kWidth, kHeight);
  std::vector<std::string> texts;
  for (const PlotLabel& label : layout.Labels(10, 13)) texts.push_back(label.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"4095", "0", "value", "0", "line", "2"}));
  const PlotLabel last = layout.Labels(10, 13).back();
  EXPECT_EQ(last.align, PlotLabel::Align::Right);
  EXPECT_EQ(last.x, layout.Area().right());
  EXPECT_EQ(last.baseline, layout.Area().bottom() + 13);
  const PlotData one = Data({1});
  EXPECT_EQ(PlotLayout(one, kWidth, kHeight).Labels(10, 13).size(), 5u);
}

TEST(PlotOfList, TakesTheMemoTheWidthAndTheChecksFault) {
  HeadlessServices app;
  TForm1 form(app);
  form.CB_Width.UserPick(1);  // a table of 4
  form.M_Waveform.UserSetText("1\r\nx\r\n4095\r\n\r\n-1\r\n");
  form.BtnCheck.UserClick();
  const PlotData data = PlotOfList(form);
  EXPECT_EQ(data.values,
            (std::vector<std::optional<int>>{1, std::nullopt, 4095, std::nullopt, std::nullopt}));
  EXPECT_EQ(data.tableSize, 4);
  EXPECT_EQ(form.ED_Status.Text(), "Error : too many items");
  EXPECT_EQ(data.faultLine, std::nullopt);
  EXPECT_EQ(PlotSummary(data, form.ED_Status.Text()),
            "5 lines, table 4, 3 not a value; status: " + form.ED_Status.Text());
  EXPECT_EQ(PlotSummary(PlotOfSamples({1, 2}, 8), "OK"), "2 lines, table 8; status: OK");
}

// The fault mark stands as long as the check's verdict does: a new width or an edit takes
// it away, and a check that passes leaves none.
TEST(PlotOfList, MarksTheFaultOfTheLastCheckWhileItsVerdictStands) {
  HeadlessServices app;
  TForm1 form(app);
  form.RaiseCreate();
  form.M_Waveform.UserSetText("1\r\nx\r\n4095\r\n");
  form.BtnCheck.UserClick();
  ASSERT_EQ(form.ED_Status.Text(), "Error : wrong char, line=1");
  EXPECT_EQ(PlotOfList(form).faultLine, 1);
  EXPECT_EQ(PlotOfList(form).tableSize, 128);
  form.CB_Width.UserPick(0);
  EXPECT_EQ(PlotOfList(form).faultLine, std::nullopt);
  EXPECT_EQ(PlotOfList(form).tableSize, 2);
  form.BtnCheck.UserClick();
  EXPECT_EQ(PlotOfList(form).faultLine, std::nullopt) << "too many items names no line";
  form.CB_Width.UserPick(2);
  form.BtnCheck.UserClick();
  EXPECT_EQ(PlotOfList(form).faultLine, 1);
  form.M_Waveform.UserSetText("1\r\n2\r\n");
  EXPECT_EQ(PlotOfList(form).faultLine, std::nullopt);
  form.M_Waveform.UserSetText("1\r\n2\r\n\r\n");
  form.BtnCheck.UserClick();
  EXPECT_EQ(PlotOfList(form).faultLine, 2);
  form.M_Waveform.UserSetText("1\r\n2\r\n");
  form.BtnCheck.UserClick();
  ASSERT_EQ(form.ED_Status.Text(), "OK");
  EXPECT_EQ(PlotOfList(form).faultLine, std::nullopt);
  form.CB_Width.UserEdit("none");
  EXPECT_EQ(PlotOfList(form).tableSize, 0) << "no width chosen";
}

}  // namespace
}  // namespace korvane
