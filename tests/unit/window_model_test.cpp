// SPDX-License-Identifier: MIT
// The event rules of the control models, driven through their user-side entry points.
#include <gtest/gtest.h>

#include "app/controls.h"
#include "link/com_names.h"

namespace korvane {
namespace {

// Builds control models without a window, attaches counting handlers, calls the User methods as a
// native control would, and compares the resulting text, index or position with the events raised.
// The combo box tests share Watch, which records the item index seen inside each OnChange. Setting
// a combo box's index from the program is expected to be silent, while a memo's SetText raises
// OnChange when the stored text differs. ComItems puts port n at index n - 1, so COM12 is expected
// at 11.
std::vector<std::string> ComItems() {
  std::vector<std::string> items;
  for (int n = 1; n <= kComPortCount; ++n) items.push_back(ComPortName(n));
  return items;
}

struct Counted {
  int changes = 0;
  std::vector<int> indexes;
};

// The handler holds references to both arguments, so the box and the counter must outlive every
// event. It reads ItemIndex during the event, which also proves that the model updates its index
// before it calls OnChange.
Counted& Watch(TComboBox& box, Counted& c) {
  box.OnChange = [&] {
    ++c.changes;
    c.indexes.push_back(box.ItemIndex());
  };
  return c;
}

TEST(ComboBox, TypingCompletesToTheFirstItemThatBeginsSo) {
  TComboBox box("CB_ComPort", ComItems(), 0);
  Counted c;
  Watch(box, c);
  // The first three prefixes all complete to COM1, which is already selected, so they raise
  // nothing. COM2 also begins COM20, but the earlier item wins and gives the single change, to
  // index 1.
  const std::pair<const char*, int> steps[] = {{"C", 0}, {"CO", 0}, {"COM", 0}, {"COM2", 1}};
  for (const auto& [typed, index] : steps) {
    box.UserType(typed);
    EXPECT_EQ(box.ItemIndex(), index) << typed;
    EXPECT_EQ(box.Text(), box.Items()[index]) << typed;
  }
  EXPECT_EQ(c.changes, 1);
  EXPECT_EQ(c.indexes, std::vector<int>{1});
}

TEST(ComboBox, CompletionIgnoresCase) {
  TComboBox box("CB_ComPort", ComItems(), 0);
  Counted c;
  Watch(box, c);
  box.UserType("com1");
  EXPECT_EQ(box.ItemIndex(), 0);
  EXPECT_EQ(c.changes, 0);
  box.UserType("com12");
  EXPECT_EQ(box.ItemIndex(), 11);
  EXPECT_EQ(box.Text(), "COM12");
  EXPECT_EQ(c.changes, 1);
}

TEST(ComboBox, TextThatBeginsNoItemStandsAsTypedWithNoItem) {
  TComboBox box("CB_ComPort", ComItems(), 0);
  Counted c;
  Watch(box, c);
  box.UserType("X");
  EXPECT_EQ(box.ItemIndex(), -1);
  EXPECT_EQ(box.Text(), "X");
  EXPECT_EQ(box.ItemText(box.ItemIndex()), "");
  EXPECT_EQ(c.changes, 1);
  // The index is -1 before and after this step, yet the count rises: a change of unmatched text is
  // enough for an event.
  box.UserType("COM21");
  EXPECT_EQ(box.ItemIndex(), -1);
  EXPECT_EQ(box.Text(), "COM21");
  EXPECT_EQ(c.changes, 2);
}

TEST(ComboBox, OtherEditsLeaveNoItemAndRaiseOnce) {
  TComboBox box("CB_Width", {"1bit (2)", "2bit (4)"}, 1);
  Counted c;
  Watch(box, c);
  // The text still begins item 1, but UserEdit does not complete it as UserType would; otherwise a
  // deleted character would come straight back.
  box.UserEdit("2bit (4");  // Backspace
  EXPECT_EQ(box.ItemIndex(), -1);
  EXPECT_EQ(c.indexes, std::vector<int>{-1});
}

TEST(ComboBox, PickingAndStepping) {
  TComboBox box("CB_Width", {"a", "b", "c"}, 1);
  Counted c;
  Watch(box, c);
  box.UserPick(2);
  box.UserStep(+1);  // already last: nothing
  box.UserStep(-1);
  EXPECT_EQ(box.ItemIndex(), 1);
  EXPECT_EQ(box.Text(), "b");
  EXPECT_EQ(c.indexes, (std::vector<int>{2, 1}));
}

TEST(ComboBox, ProgramChangesRaiseNothing) {
  TComboBox box("CB_Width", {"a", "b", "c"}, 1);
  Counted c;
  Watch(box, c);
  int redraws = 0;
  box.Observer = [&] { ++redraws; };
  box.SetItemIndex(2);
  // Setting the index it already has must not call Observer again, hence one redraw for two calls.
  box.SetItemIndex(2);
  EXPECT_EQ(box.Text(), "c");
  EXPECT_EQ(c.changes, 0);
  EXPECT_EQ(redraws, 1);
}

TEST(ComboBox, DisabledTakesNoInput) {
  TComboBox box("CB_ComPort", ComItems(), 0);
  Counted c;
  Watch(box, c);
  box.SetEnabled(false);
  box.UserType("COM5");
  box.UserPick(3);
  box.UserEdit("x");
  EXPECT_EQ(box.ItemIndex(), 0);
  EXPECT_EQ(c.changes, 0);
}

TEST(Memo, CountsLinesWithoutAFinalEmptyLine) {
  // A line break ends a line rather than starting another, so "1\r\n" counts 1 and a lone "\r\n"
  // counts as one empty line.
  const std::pair<const char*, int> cases[] = {{"", 0},          {"1", 1},      {"1\r\n", 1},
                                               {"1\r\n\r\n", 2}, {"1\r\n2", 2}, {"\r\n", 1}};
  for (const auto& [text, count] : cases) EXPECT_EQ(TMemo("M", text).LineCount(), count) << text;
  TMemo memo("M", "10\r\n\r\n30");
  EXPECT_EQ(memo.Line(0), "10");
  EXPECT_EQ(memo.Line(1), "");
  EXPECT_EQ(memo.Line(2), "30");
  EXPECT_EQ(memo.Line(3), "");
  EXPECT_EQ(memo.Line(-1), "");
}

TEST(Memo, WholeTextSetConvertsLineBreaksAndEndsAtZero) {
  // In "\n\r" each character is a break of its own, giving two. The last case passes its length,
  // 8, because a plain literal would be cut at the embedded zero before SetText saw it.
  const std::pair<std::string, std::string> cases[] = {
      {"1\n2\n", "1\r\n2\r\n"},
      {"1\r2\r", "1\r\n2\r\n"},
      {"1\r\n2", "1\r\n2"},
      {"1\n\r2", "1\r\n\r\n2"},
      {std::string("1\r\n2\0003\r\n", 8), "1\r\n2"}};
  for (const auto& [text, stored] : cases) {
    TMemo memo("M", "");
    memo.SetText(text);
    EXPECT_EQ(memo.Text(), stored);
  }
}

TEST(Memo, ChangeEventOnUserEditsAndDifferingSetsNeverOnClear) {
  TMemo memo("M", "1\r\n");
  int changes = 0;
  memo.OnChange = [&] { ++changes; };
  memo.SetText("1\n");  // the same text after conversion
  EXPECT_EQ(changes, 0);
  memo.SetText("2\r\n");
  EXPECT_EQ(changes, 1);
  memo.UserSetText("21\n");
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(memo.Text(), "21\r\n");
  memo.Clear();
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(memo.LineCount(), 0);
}

TEST(ScrollBar, ClampsAndRaisesOnlyWhenTheValueChanges) {
  TScrollBar bar("SB_Frq", 0, 1000, 10, 100);
  std::vector<int> seen;
  bar.OnChange = [&] { seen.push_back(bar.Position()); };
  // 0 - 10 is clamped back to 0 and stays silent. Later 990 + 100 stops at 1000, so the request
  // for 2000 changes nothing either.
  bar.UserSetPosition(bar.Position() - bar.SmallChange());  // left arrow at 0
  bar.UserSetPosition(990);
  bar.UserSetPosition(990 + bar.LargeChange());
  bar.UserSetPosition(2000);  // End at the end
  bar.UserSetPosition(0);
  EXPECT_EQ(seen, (std::vector<int>{990, 1000, 0}));
}

TEST(ProgressBar, KeepsItsPositionWithinItsRange) {
  TProgressBar bar("PB1");
  bar.SetMax(258);
  bar.SetPosition(255);
  bar.SetMax(4);
  EXPECT_EQ(bar.Position(), 4) << "a lower maximum takes the position with it";
  bar.SetPosition(9);
  EXPECT_EQ(bar.Position(), 4);
  bar.SetPosition(-1);
  EXPECT_EQ(bar.Position(), 0);
  bar.SetMax(-5);
  EXPECT_EQ(bar.Max(), 0) << "never below the minimum";
  bar.SetMax(10);
  bar.SetPosition(7);
  EXPECT_EQ(bar.Position(), 7);
}

TEST(Buttons, DisabledRaisesNothing) {
  TButton button("BtnSave", "save");
  int clicks = 0;
  button.OnClick = [&] { ++clicks; };
  button.UserClick();
  button.SetEnabled(false);
  button.UserClick();
  EXPECT_EQ(clicks, 1);
}

TEST(ReadOnlyField, TakesNoTyping) {
  TEdit field("ED_Status", "OK", true);
  // The true passed above makes the field read-only, which blocks the user's typing but not
  // SetText.
  field.UserSetText("typed");
  EXPECT_EQ(field.Text(), "OK");
  field.SetText("program");
  EXPECT_EQ(field.Text(), "program");
}

}  // namespace
}  // namespace korvane
