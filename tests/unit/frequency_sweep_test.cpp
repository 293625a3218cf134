// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "app/main_form.h"
#include "tests/support/headless_services.h"
#include "tests/support/pty_peer.h"
#include "tests/support/wire_mark.h"

namespace korvane {
namespace {

constexpr long kPause = 10001;

struct SweepCase {
  std::string min, max;
  int position;
  std::string minAfter, maxAfter, wert;  // the line sent is "SET_FRQ=" + wert
};

class FrequencySweep : public ::testing::Test {
 protected:
  void SetUp() override {
    form.RaiseCreate();
    OpenOn(form, peer);
    ASSERT_TRUE(form.LED_Comport.Checked());
  }

  // Types both bounds and moves the slider; first moves it elsewhere when it already stands
  // at the position, since only a change runs the handler.
  void Run(const SweepCase& c) {
    if (form.SB_Frq.Position() == c.position) {
      form.SB_Frq.UserSetPosition(c.position == 0 ? 1000 : 0);
      SentBeforeMark(form, peer);
    }
    form.ED_Min.UserSetText(c.min);
    form.ED_Max.UserSetText(c.max);
    app.passes = 0;
    form.SB_Frq.UserSetPosition(c.position);
  }

  void Check(const SweepCase& c) {
    Run(c);
    const std::string where = "'" + c.min + "' '" + c.max + "' at " + std::to_string(c.position);
    EXPECT_EQ(app.passes, kPause) << where;
    EXPECT_EQ(form.ED_Min.Text(), c.minAfter) << where;
    EXPECT_EQ(form.ED_Max.Text(), c.maxAfter) << where;
    EXPECT_EQ(form.ED_Wert.Text(), c.wert) << where;
    EXPECT_EQ(SentBeforeMark(form, peer), "SET_FRQ=" + c.wert + "\r") << where;
  }

  HeadlessServices app;
  TForm1 form{app};
  PtyPeer peer;
};

TEST_F(FrequencySweep, WorkedExamples) {
  const SweepCase cases[] = {
      {"1.000", "50000.000", 500, "1.000", "50000.000", "25000.500"},
      {"1.000", "50000.000", 0, "1.000", "50000.000", "1.000"},
      {"1.000", "50000.000", 10, "1.000", "50000.000", "500.990"},
      {"1.000", "50000.000", 999, "1.000", "50000.000", "49950.001"},
      {"1.000", "50000.000", 1000, "1.000", "50000.000", "50000.000"},
      {"abc", "", 1000, "1.000", "50000.000", "50000.000"},
      {"0.5", "60000", 100, "1.000", "50000.000", "5000.900"},
      {"100", "10", 250, "100.000", "10.000", "77.500"},
      {"1234.5678", "2345.6789", 333, "1234.568", "2345.679", "1604.568"},
      {"1,5", "2e3", 500, "1.000", "2000.000", "1000.500"},
      {"-5", "1e400", 700, "1.000", "50000.000", "35000.300"},
      {"1e400", "1e300", 700, "1.000", "50000.000", "35000.300"},
      {"20", "20", 900, "20.000", "20.000", "20.000"},
      {" 7.5 ", "8.5", 500, "7.500", "8.500", "8.000"},
  };
  for (const SweepCase& c : cases) Check(c);
  EXPECT_TRUE(app.messages.empty());
  EXPECT_TRUE(app.errors.empty());
}

TEST_F(FrequencySweep, BoundsAreUsedAtFullPrecisionAndReadAsDoubles) {
  const SweepCase cases[] = {
      // The field shows "1.000", but the frequency is 1.0004.
      {"1.0004", "50000.000", 0, "1.000", "50000.000", "1.000"},
      // Computed from the texts written back (1.000, 1.002) it would be 1.0016, "1.002".
      {"1.0004", "1.0016", 800, "1.000", "1.002", "1.001"},
      // 49999.9996 stays below the limit; from "50000.000" it would give 49999.926.
      {"1.000", "49999.9996", 1000, "1.000", "50000.000", "50000.000"},
      {"49999.9", "49999.9996", 256, "49999.900", "50000.000", "49999.925"},
      // A point alone reads as 0 and is raised; a letter cannot be read and falls back.
      {"1.000", ".", 500, "1.000", "1.000", "1.000"},
      {"1.000", "x", 500, "1.000", "50000.000", "25000.500"},
      // Too small for a double: read as 0 or a tiny number, then raised.
      {"1.000", "1e-400", 500, "1.000", "1.000", "1.000"},
      // The largest values a double holds are read and limited; just beyond, the text falls
      // back like one that cannot be read.
      {"1.7976931348623157e308", "50000", 500, "50000.000", "50000.000", "50000.000"},
      {"1.7976931348623159e308", "50000", 500, "1.000", "50000.000", "25000.500"},
      {"-1.7976931348623159e308", "50000", 500, "1.000", "50000.000", "25000.500"},
  };
  for (const SweepCase& c : cases) Check(c);
}

TEST_F(FrequencySweep, TheFrequencyIsComputedInTheFixedOrderAndPrecision) {
  // Near ties of the three-decimal form, where another order or precision shows: the
  // whole sum in double gives 3262.011, a span kept in extended precision 17705.447, and
  // the product taken before the division 1451.345.
  const SweepCase cases[] = {
      {"3935.558", "2857.882", 625, "3935.558", "2857.882", "3262.010"},
      {"36370.4197", "3040.1122", 560, "36370.420", "3040.112", "17705.448"},
      {"3324.556", "826.942", 750, "3324.556", "826.942", "1451.346"},
  };
  for (const SweepCase& c : cases) Check(c);
}

TEST_F(FrequencySweep, EveryChangeSendsAgainAndNoChangeRunsNothing) {
  form.SB_Frq.UserSetPosition(500);
  form.SB_Frq.UserSetPosition(0);
  form.SB_Frq.UserSetPosition(500);
  EXPECT_EQ(SentBeforeMark(form, peer), "SET_FRQ=25000.500\rSET_FRQ=1.000\rSET_FRQ=25000.500\r");
  // Unchanged or clamped to where it stands: no event, so the typed text stays unread.
  form.ED_Min.UserSetText("abc");
  form.SB_Frq.UserSetPosition(500);
  form.SB_Frq.UserSetPosition(1000);
  form.SB_Frq.UserSetPosition(1500);
  EXPECT_EQ(SentBeforeMark(form, peer), "SET_FRQ=50000.000\r");
  EXPECT_EQ(form.ED_Min.Text(), "1.000");
  form.ED_Min.UserSetText("abc");
  form.SB_Frq.UserSetPosition(5000);
  EXPECT_EQ(form.ED_Min.Text(), "abc");
  EXPECT_EQ(SentBeforeMark(form, peer), "");
}

TEST_F(FrequencySweep, NestedRunsEndWithTheLatestPosition) {
  form.ED_Max.UserSetText("10001");
  std::string wertAfterNested;
  app.onPass = [&] {
    if (app.passes == 100) {
      // While the first line pauses, the user moves on, then moves on again while the
      // nested run pauses.
      form.SB_Frq.UserSetPosition(600);
    } else if (app.passes == 200) {
      form.ED_Min.UserSetText("2");
      form.SB_Frq.UserSetPosition(700);
    } else if (app.passes == 2 * kPause + 1000) {
      // The nested runs are over and the first run's pause goes on: from here it must
      // touch nothing.
      wertAfterNested = form.ED_Wert.Text();
      form.ED_Min.UserSetText("min typed later");
      form.ED_Max.UserSetText("max typed later");
      form.ED_Wert.SetText("wert set later");
    }
  };
  app.passes = 0;
  form.SB_Frq.UserSetPosition(500);
  app.onPass = nullptr;
  EXPECT_EQ(app.passes, 3 * kPause);
  EXPECT_EQ(SentBeforeMark(form, peer), "SET_FRQ=5001.000\rSET_FRQ=6001.000\rSET_FRQ=7001.300\r");
  EXPECT_EQ(wertAfterNested, "7001.300");
  EXPECT_EQ(form.ED_Min.Text(), "min typed later");
  EXPECT_EQ(form.ED_Max.Text(), "max typed later");
  EXPECT_EQ(form.ED_Wert.Text(), "wert set later");
}

TEST_F(FrequencySweep, TheLatestPositionsTextsStayWhenNoOneTouchesThem) {
  app.onPass = [&] {
    if (app.passes == 10) form.SB_Frq.UserSetPosition(10);
  };
  form.SB_Frq.UserSetPosition(1000);
  app.onPass = nullptr;
  EXPECT_EQ(form.ED_Wert.Text(), "500.990");
  EXPECT_EQ(SentBeforeMark(form, peer), "SET_FRQ=50000.000\rSET_FRQ=500.990\r");
}

TEST_F(FrequencySweep, WithThePortClosedTheFieldsStillUpdate) {
  form.BtnClose.UserClick();
  ASSERT_FALSE(form.LED_Comport.Checked());
  form.ED_Min.UserSetText("0.5");
  form.ED_Max.UserSetText("60000");
  app.passes = 0;
  form.SB_Frq.UserSetPosition(100);
  EXPECT_EQ(app.passes, 0);
  EXPECT_EQ(form.ED_Min.Text(), "1.000");
  EXPECT_EQ(form.ED_Max.Text(), "50000.000");
  EXPECT_EQ(form.ED_Wert.Text(), "5000.900");
  EXPECT_EQ(form.ED_Frq.Text(), "100.0");
  EXPECT_TRUE(app.messages.empty());
  EXPECT_TRUE(app.errors.empty());
  form.BtnOpen.UserClick();
  ASSERT_TRUE(form.LED_Comport.Checked());
  EXPECT_EQ(SentBeforeMark(form, peer), "");
}

}  // namespace
}  // namespace korvane
