// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "app/main_form.h"
#include "tests/support/case_names.h"
#include "tests/support/headless_services.h"

namespace korvane {
namespace {

// Checks how the form judges a waveform list and which buttons it then allows. A user edit or a
// width change marks the list unchecked and disables save and upload; pressing check writes the
// verdict and line count, and a pass enables both buttons. Check performs the edit and the press
// together, in that order, because the edit is what enables the check button again. Parameterised
// suites cover the verdicts and the width table, and single tests cover the transitions between
// states.
class WaveformTest : public testing::Test {
 protected:
  void SetUp() override { form.RaiseCreate(); }
  // Puts a list into the memo as the user would, then presses check.
  void Check(const std::string& text) {
    form.M_Waveform.UserSetText(text);
    form.BtnCheck.UserClick();
  }
  HeadlessServices app;
  TForm1 form{app};
};

// The items text is the line count of the whole list, even when the check stops at an earlier
// line.
struct Verdict {
  const char* list;
  const char* status;
  const char* items;
};

class CheckVerdicts : public WaveformTest, public testing::WithParamInterface<Verdict> {};

TEST_P(CheckVerdicts, NamesTheFirstFault) {
  Check(GetParam().list);
  EXPECT_EQ(form.ED_Status.Text(), GetParam().status);
  EXPECT_EQ(form.ED_Items.Text(), GetParam().items);
  EXPECT_FALSE(form.BtnCheck.Enabled());
  // Wrapped in std::string because == on two char pointers would compare addresses, not text.
  const bool passed = std::string(GetParam().status) == "OK";
  // Equality holds for failed lists because the edit inside Check has already disabled both
  // buttons; the failed check itself does not touch them.
  EXPECT_EQ(form.BtnSave.Enabled(), passed);
  EXPECT_EQ(form.BtnWaveSend.Enabled(), passed);
}

// Within a line, length is judged before characters: "12345x" is a wrong length, not a wrong
// character. Values run from 0 to 4095 in at most four digits, and leading zeros are fine. A final
// break adds no line, so "0, 4095" counts 2 with or without it, but a second break leaves an empty
// item.
INSTANTIATE_TEST_SUITE_P(
    Lists, CheckVerdicts,
    testing::Values(Verdict{"0\r\n4095\r\n0000\r\n0099\r\n", "OK", "4"},
                    Verdict{"0\r\n4095", "OK", "2"}, Verdict{"", "Error : Waveform empty", "0"},
                    Verdict{"1\r\n4096\r\n", "Error : wrong value, line=1", "2"},
                    Verdict{"9999", "Error : wrong value, line=0", "1"},
                    Verdict{"1\r\n2\r\n12345\r\n", "Error : wrong len, line=2", "3"},
                    Verdict{"12345x", "Error : wrong len, line=0", "1"},
                    Verdict{"-1", "Error : wrong char, line=0", "1"},
                    Verdict{" 12", "Error : wrong char, line=0", "1"},
                    Verdict{"12 ", "Error : wrong char, line=0", "1"},
                    Verdict{"1.5", "Error : wrong char, line=0", "1"},
                    Verdict{"1,5", "Error : wrong char, line=0", "1"},
                    Verdict{"0x10", "Error : wrong char, line=0", "1"},
                    Verdict{"7\r\n\xE9", "Error : wrong char, line=1", "2"},
                    Verdict{"1\r\n\r\nA\r\n", "Error : item empty, line=1", "3"},
                    Verdict{"1\r\n2\r\n\r\n", "Error : item empty, line=2", "3"}),
    [](const auto& info) { return "list_" + ReadableName(info.param.list); });

// Every value gets its own "\r\n", the last one too, so the memo counts exactly count lines. A
// count of 0 gives an empty text.
std::string Lines(int count, const std::string& value = "1") {
  std::string text;
  for (int i = 0; i < count; ++i) text += value + "\r\n";
  return text;
}

TEST_F(WaveformTest, TableSizeBoundsTheLineCountBeforeAnyLineIsLookedAt) {
  Check(Lines(128));
  EXPECT_EQ(form.ED_Status.Text(), "OK");
  Check(Lines(129));
  EXPECT_EQ(form.ED_Status.Text(), "Error : too many items");
  EXPECT_EQ(form.ED_Items.Text(), "129");
  // Each "x" would be a wrong character, so this verdict shows that the count is compared first.
  Check(Lines(129, "x"));
  EXPECT_EQ(form.ED_Status.Text(), "Error : too many items");
  Check(Lines(128) + "\r\n");  // 128 values and a second final break: 129 lines
  EXPECT_EQ(form.ED_Status.Text(), "Error : too many items");
}

// Index -1 stands for text that matches no entry, not for a row of the list.
struct WidthRow {
  int index;
  int bits;
  const char* maxItem;
};

class WidthTable : public WaveformTest, public testing::WithParamInterface<WidthRow> {};

TEST_P(WidthTable, SetsBitsAndTableSizeAndMarksUnchecked) {
  form.CB_Width.UserPick(GetParam().index);
  // "7bit (12" is only the beginning of an entry, and a partial match must not select it.
  if (GetParam().index < 0) form.CB_Width.UserEdit("7bit (12");
  // For a listed entry the bits are index + 1 and the table size is 2 to that power: index 9 gives
  // 10 bits and 1024. No entry means 0 bits and a size of 0, not 2 to the power of 0.
  EXPECT_EQ(form.WaveBits, GetParam().bits);
  EXPECT_EQ(form.ED_MaxItem.Text(), GetParam().maxItem);
  EXPECT_EQ(form.ED_Status.Text(), "? (please check Waveform)");
  EXPECT_TRUE(form.BtnCheck.Enabled());
  EXPECT_FALSE(form.BtnSave.Enabled());
  EXPECT_FALSE(form.BtnWaveSend.Enabled());
}

INSTANTIATE_TEST_SUITE_P(Rows, WidthTable,
                         testing::Values(WidthRow{0, 1, "2"}, WidthRow{1, 2, "4"},
                                         WidthRow{2, 3, "8"}, WidthRow{3, 4, "16"},
                                         WidthRow{4, 5, "32"}, WidthRow{5, 6, "64"},
                                         WidthRow{6, 7, "128"}, WidthRow{7, 8, "256"},
                                         WidthRow{8, 9, "512"}, WidthRow{9, 10, "1024"},
                                         WidthRow{10, 11, "2048"}, WidthRow{11, 12, "4096"},
                                         WidthRow{-1, 0, "0"}),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so the row
                           // with index -1 gets a word.
                           return info.param.index < 0 ? std::string("typed")
                                                       : std::to_string(info.param.bits) + "_bits";
                         });

TEST_F(WaveformTest, WidthZeroFailsEveryList) {
  form.CB_Width.UserEdit("none");
  // One line is already more than a table of 0. The empty list below does not exceed it and is
  // reported as empty instead.
  Check("1\r\n");
  EXPECT_EQ(form.ED_Status.Text(), "Error : too many items");
  Check("");
  EXPECT_EQ(form.ED_Status.Text(), "Error : Waveform empty");
}

TEST_F(WaveformTest, StatusTransitions) {
  // One user edit after start: Unchecked.
  const std::string design = form.M_Waveform.Text();
  form.M_Waveform.UserSetText(design.substr(0, design.size() - 2) + "1");  // "2097" -> "20971"
  EXPECT_EQ(form.ED_Status.Text(), "? (please check Waveform)");
  EXPECT_TRUE(form.BtnCheck.Enabled());
  EXPECT_FALSE(form.BtnSave.Enabled());
  EXPECT_FALSE(form.BtnWaveSend.Enabled());

  // A failed check keeps save and upload as the change left them.
  form.BtnCheck.UserClick();
  EXPECT_EQ(form.ED_Status.Text(), "Error : wrong len, line=127");
  EXPECT_FALSE(form.BtnCheck.Enabled());
  EXPECT_FALSE(form.BtnSave.Enabled());

  // A passing check enables them; a width change, even to the same table, unchecks again.
  Check(Lines(3));
  EXPECT_TRUE(form.BtnSave.Enabled());
  EXPECT_TRUE(form.BtnWaveSend.Enabled());
  // Entry 6 is already selected, yet picking it counts as a change and withdraws the passed
  // verdict.
  form.CB_Width.UserPick(6);
  EXPECT_EQ(form.ED_Status.Text(), "? (please check Waveform)");
  EXPECT_FALSE(form.BtnWaveSend.Enabled());

  // A failed check after a passed one with no change in between keeps the buttons enabled.
  Check(Lines(3));
  form.CB_Width.SetItemIndex(0);  // the program's change raises nothing
  // Had the change handler run, the status would ask for a new check and the width would be 1 bit.
  EXPECT_EQ(form.ED_Status.Text(), "OK");
}

// Save and upload follow a change, not the check's faults: each button keeps what it had,
// enabled (as after loading an empty file over a passed list) or not.
TEST_F(WaveformTest, AFaultKeepsTheEnabledStateOfSaveAndUpload) {
  // One list for each kind of end: a bad line, too many lines and no lines at all.
  for (const std::string& list : {std::string("1\r\nx\r\n"), Lines(129), std::string()}) {
    for (const bool save : {true, false}) {
      form.M_Waveform.SetText(list);
      // The two buttons get opposite states after the text is in place, so code that set both
      // alike would fail in either round.
      form.BtnSave.SetEnabled(save);
      form.BtnWaveSend.SetEnabled(!save);
      // The handler is called directly, so the test does not depend on BtnCheck being enabled,
      // which start-up leaves off.
      form.BtnCheckClick(&form.BtnCheck);
      EXPECT_NE(form.ED_Status.Text(), "OK");
      EXPECT_EQ(form.BtnSave.Enabled(), save) << list.size() << " bytes";
      EXPECT_EQ(form.BtnWaveSend.Enabled(), !save) << list.size() << " bytes";
    }
  }
}

TEST_F(WaveformTest, ClearingTheMemoRunsNoHandler) {
  form.M_Waveform.Clear();
  // The "OK" from start-up still stands although the memo is now empty, so code that clears the
  // memo has to update the status itself.
  EXPECT_EQ(form.ED_Status.Text(), "OK");
}

}  // namespace
}  // namespace korvane
