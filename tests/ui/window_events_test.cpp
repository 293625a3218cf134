// SPDX-License-Identifier: MIT
// The event rules of the window, driven by real key and mouse input on the widgets.
#include <QAbstractItemView>
#include <QClipboard>
#include <QStyleOptionSlider>
#include <QTabBar>

#include "tests/ui/window_fixture.h"

namespace korvane {
namespace {

// Wraps a model event: counts it and records a value at that moment, then runs what was
// bound before.
struct Changes {
  // Stays equal to values.size(), since Watch raises both together; tests use whichever reads more
  // clearly.
  int count = 0;
  std::vector<int> values;
};

// Replaces the event in place and keeps a copy of the earlier handler in the wrapper. The Changes
// object is captured by reference, so it has to live for as long as the event can still fire.
void Watch(std::function<void()>& event, Changes& changes, std::function<int()> value) {
  auto bound = event;
  event = [&changes, bound, value] {
    ++changes.count;
    // Read before the earlier handler runs, so that a handler which alters the control can't
    // falsify the recorded value.
    changes.values.push_back(value());
    // Calling an empty std::function throws, and an event may have had no handler. Without this
    // call the form would stop reacting, and checks on the status text or the buttons would fail.
    if (bound) bound();
  };
}

constexpr const char* kUnchecked = "? (please check Waveform)";

// Sends keys to whatever widget has the focus at that moment, so a test calls Focus() before
// Type() or Key().
class EventTest : public WindowTest {
 protected:
  // Null when no widget of the application has the focus.
  QWidget* Focused() { return QApplication::focusWidget(); }
  // One key per character, each carrying its text, as a keyboard layout delivers them.
  void Type(const QString& text) {
    // The focus is looked up again for each character. The loop runs over UTF-16 units, so the
    // euro sign is one key event, while a character beyond U+FFFF would arrive as two halves.
    for (const QChar c : text)
      QTest::sendKeyEvent(QTest::Click, Focused(), Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
  // For keys that act by their code, such as arrows, End, Backspace or Ctrl+V, where Type() sends
  // an unknown key code with a text.
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(Focused(), key, mods);
  }
};

TEST_F(EventTest, TypingCom2OverThePortCompletesAndChangesOnce) {
  Changes changes;
  Watch(form->CB_ComPort.OnChange, changes, [&] { return form->CB_ComPort.ItemIndex(); });
  auto* box = Find<QComboBox>("CB_ComPort");
  Focus(box);  // by Tab: the whole text is selected
  // C, O and M each complete to COM1, which is index 0 and already current, so no change is
  // raised. The 2 rules COM1 out and leads to COM2 at index 1, the single change expected below.
  const std::pair<char, int> steps[] = {{'C', 0}, {'O', 0}, {'M', 0}, {'2', 1}};
  for (const auto& [key, index] : steps) {
    Type(QString(QChar(key)));
    EXPECT_EQ(form->CB_ComPort.ItemIndex(), index) << key;
    // The box shows the whole item from the first key on, not just the characters typed so far.
    EXPECT_EQ(box->currentText().toStdString(), form->CB_ComPort.ItemText(index)) << key;
  }
  EXPECT_EQ(changes.values, std::vector<int>{1});
  // The item "COM2" comes before "COM20"; nothing of it is left to complete.
  EXPECT_EQ(box->lineEdit()->selectedText(), "");
  // Leaving the box selects nothing by itself.
  Focus(Find<QWidget>("BtnOpen"));
  EXPECT_EQ(changes.count, 1);
  EXPECT_EQ(form->CB_ComPort.ItemIndex(), 1);
}

TEST_F(EventTest, CompletionSelectsTheRestSoTheNextKeyReplacesIt) {
  auto* box = Find<QComboBox>("CB_ComPort");
  Focus(box);
  // A lower-case c finds the item too, and the text takes the spelling of the item: COM1, not
  // cOM1.
  Type("c");
  EXPECT_EQ(box->currentText(), "COM1");
  EXPECT_EQ(box->lineEdit()->selectedText(), "OM1");
  Type("om1");
  // After "com1" nothing is left selected, so the 5 is appended instead of replacing anything.
  // COM1 has index 0, which puts COM15 at index 14.
  Type("5");
  EXPECT_EQ(form->CB_ComPort.ItemIndex(), 14);
  EXPECT_EQ(box->currentText(), "COM15");
}

TEST_F(EventTest, TextThatBeginsNoItemStandsWithNoItem) {
  Changes changes;
  Watch(form->CB_ComPort.OnChange, changes, [&] { return form->CB_ComPort.ItemIndex(); });
  Focus(Find<QComboBox>("CB_ComPort"));
  Type("X");
  // The X replaces the selected COM1 and no item begins with it. The typed text stays, and going
  // from index 0 to -1 counts as one change.
  EXPECT_EQ(form->CB_ComPort.ItemIndex(), -1);
  EXPECT_EQ(form->CB_ComPort.Text(), "X");
  EXPECT_EQ(form->CB_ComPort.ItemText(-1), "");
  EXPECT_EQ(changes.values, std::vector<int>{-1});
}

TEST_F(EventTest, BackspaceInTheWidthLeavesNoItemAndMarksTheListUnchecked) {
  ShowPage(form->TabSheet3);
  Changes changes;
  Watch(form->CB_Width.OnChange, changes, [&] { return form->CB_Width.ItemIndex(); });
  Focus(Find<QComboBox>("CB_Width"));
  // Focus() selects the whole text. End drops that selection, so Backspace takes just the closing
  // bracket off "7bit (128)" and not the entire text.
  Key(Qt::Key_End);
  Key(Qt::Key_Backspace);
  EXPECT_EQ(changes.values, std::vector<int>{-1});
  EXPECT_EQ(form->CB_Width.Text(), "7bit (128");
  EXPECT_EQ(Find<QComboBox>("CB_Width")->currentText(), "7bit (128");
  // Set by the form's own handler, which the wrapper still calls. The same step opens checking and
  // blocks saving and sending.
  EXPECT_EQ(Find<QLineEdit>("ED_Status")->text(), kUnchecked);
  EXPECT_TRUE(Find<QPushButton>("BtnCheck")->isEnabled());
  EXPECT_FALSE(Find<QPushButton>("BtnSave")->isEnabled());
  EXPECT_FALSE(Find<QPushButton>("BtnWaveSend")->isEnabled());
}

TEST_F(EventTest, ArrowKeysStepThroughTheItemsOneChangeEach) {
  ShowPage(form->TabSheet3);
  Changes changes;
  Watch(form->CB_Width.OnChange, changes, [&] { return form->CB_Width.ItemIndex(); });
  auto* box = Find<QComboBox>("CB_Width");
  Focus(box);
  // The list starts at index 6, "7bit (128)". Down gives 7, and the two Ups after it give 6 and 5.
  Key(Qt::Key_Down);
  EXPECT_EQ(box->currentText(), "8bit (256)");
  EXPECT_EQ(Find<QLineEdit>("ED_MaxItem")->text(), "256");
  Key(Qt::Key_Up);
  Key(Qt::Key_Up);
  EXPECT_EQ(changes.values, (std::vector<int>{7, 6, 5}));
  // Five of these ten keys move from 5 to 0 and the other five find the first item already
  // reached. With the three changes before, that makes 8.
  for (int i = 0; i < 10; ++i) Key(Qt::Key_Up);
  EXPECT_EQ(changes.values.back(), 0);
  EXPECT_EQ(changes.count, 8);  // none once the first item is reached
}

TEST_F(EventTest, PickingFromTheListWithTheMouseChangesOnce) {
  ShowPage(form->TabSheet3);
  Changes changes;
  Watch(form->CB_Width.OnChange, changes, [&] { return form->CB_Width.ItemIndex(); });
  auto* box = Find<QComboBox>("CB_Width");
  box->showPopup();
  QAbstractItemView* view = box->view();
  // The click needs the final geometry of the popup, so the test stops here if the popup doesn't
  // appear.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
  // visualRect() answers in viewport coordinates, which is why the click goes to the viewport and
  // not to the view. Row 2 is the third item, "3bit (8)".
  const QRect item = view->visualRect(view->model()->index(2, 0));
  EXPECT_EQ(item.height(), 20);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
  // The choice may be handled after the click returns, so the event loop runs for up to 5000 ms
  // until the change arrives.
  EXPECT_TRUE(QTest::qWaitFor([&] { return changes.count > 0; }, 5000));
  EXPECT_EQ(changes.values, std::vector<int>{2});
  EXPECT_EQ(box->currentText(), "3bit (8)");
  EXPECT_EQ(Find<QLineEdit>("ED_MaxItem")->text(), "8");
}

TEST_F(EventTest, PastingAnItemsTextSelectsNoItemNotEvenLater) {
  Changes changes;
  Watch(form->CB_ComPort.OnChange, changes, [&] { return form->CB_ComPort.ItemIndex(); });
  Focus(Find<QComboBox>("CB_ComPort"));
  // COM3 is a real item, at index 2, so a match by text would show up as 2 where -1 is expected.
  QApplication::clipboard()->setText("COM3");
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(form->CB_ComPort.Text(), "COM3");
  EXPECT_EQ(changes.values, std::vector<int>{-1});
  // Enter and loss of focus are the moments at which an editable combo box may look its text up
  // among the items. Neither may select COM3 or raise a second change.
  Key(Qt::Key_Return);
  Focus(Find<QWidget>("BtnOpen"));
  EXPECT_EQ(form->CB_ComPort.ItemIndex(), -1);
  EXPECT_EQ(changes.count, 1);
}

TEST_F(EventTest, SettingTheIndexFromTheProgramRaisesNothing) {
  Changes changes;
  Watch(form->CB_Width.OnChange, changes, [&] { return form->CB_Width.ItemIndex(); });
  // The widget follows the model, but OnChange is kept for the user. The memo differs: there a new
  // text set by the program does raise it.
  form->CB_Width.SetItemIndex(3);
  EXPECT_EQ(Find<QComboBox>("CB_Width")->currentText(), "4bit (16)");
  EXPECT_EQ(changes.count, 0);
}

TEST_F(EventTest, OneTypedCharacterInTheMemoMarksItUncheckedTheProgramsSameTextNot) {
  ShowPage(form->TabSheet3);
  Changes changes;
  Watch(form->M_Waveform.OnChange, changes, [&] { return form->M_Waveform.LineCount(); });
  // Writing back the identical text must not count as a change, or the status would leave "OK"
  // without an edit.
  form->M_Waveform.SetText(form->M_Waveform.Text());
  EXPECT_EQ(changes.count, 0);
  EXPECT_EQ(Find<QLineEdit>("ED_Status")->text(), "OK");

  auto* memo = Find<QPlainTextEdit>("M_Waveform");
  Focus(memo);
  // The cursor stands at the start of the memo, so the first line goes from 2047 to 92047.
  Type("9");
  EXPECT_EQ(changes.count, 1);
  EXPECT_EQ(form->M_Waveform.Line(0), "92047");
  EXPECT_EQ(Find<QLineEdit>("ED_Status")->text(), kUnchecked);
  EXPECT_TRUE(Find<QPushButton>("BtnCheck")->isEnabled());

  // Enter starts a new line: CR LF in the model.
  Key(Qt::Key_Return);
  // The cursor is behind the typed 9, so Enter splits 92047 into 9 and 2047. That is the second
  // change.
  EXPECT_EQ(form->M_Waveform.Line(0), "9");
  EXPECT_EQ(form->M_Waveform.Line(1), "2047");
  EXPECT_EQ(form->M_Waveform.Text().substr(0, 7), "9\r\n2047");
  EXPECT_EQ(changes.count, 2);

  // A different text from the program: one change, and the widget shows it.
  form->M_Waveform.SetText("1\r\n2\r\n");
  EXPECT_EQ(changes.count, 3);
  EXPECT_EQ(memo->toPlainText(), "1\n2\n");
  // Clear() empties model and widget without raising the event, unlike SetText() with a different
  // text, so the count stays at 3.
  form->M_Waveform.Clear();
  EXPECT_EQ(changes.count, 3);
  EXPECT_EQ(memo->toPlainText(), "");
}

TEST_F(EventTest, Latin1AtTheEdge) {
  auto* debug = Find<QLineEdit>("ED_Debug");
  ShowPage(form->TabSheet4);
  Focus(debug);
  // Moves behind HELP and drops the selection, so the typed characters are appended.
  Key(Qt::Key_End);
  Type(QString::fromUtf8("\xC3\xA9\xE2\x82\xAC"));  // e acute, then the euro sign
  // The model holds one Latin-1 byte per character: e acute is E9, while the euro sign has no
  // place in Latin-1 and becomes a question mark. The widget is brought to the same text, so both
  // sides agree.
  EXPECT_EQ(form->ED_Debug.Text(), "HELP\xE9?");
  EXPECT_EQ(debug->text(), QString::fromUtf8("HELP\xC3\xA9?"));

  ShowPage(form->TabSheet3);
  auto* memo = Find<QPlainTextEdit>("M_Waveform");
  Focus(memo);
  // The memo follows the same rule, here with the cursor at the start of the first line.
  Type(QString::fromUtf8("\xE2\x82\xAC"));
  EXPECT_EQ(form->M_Waveform.Line(0), "?2047");
  EXPECT_TRUE(memo->toPlainText().startsWith("?2047\n"));
}

// Opens the page with the scroll bar and watches its event before the test body runs. The expected
// numbers rest on a range of 0 to 1000, a step of 10 and a page of 100.
class ScrollBarTest : public EventTest {
 protected:
  ScrollBarTest() {
    ShowPage(form->TabSheet2);
    Watch(form->SB_Frq.OnChange, changes, [&] { return form->SB_Frq.Position(); });
    bar = Find<QScrollBar>("SB_Frq");
  }
  // Asks the style where a part of the bar lies, in the bar's own coordinates. The answer for
  // slider and trough depends on the current position, so a rectangle taken before a move is stale
  // after it.
  QRect Part(QStyle::SubControl part) {
    QStyleOptionSlider option;
    // initFrom() fills in what any widget has. Range, position, steps and direction belong to the
    // slider and are copied by hand below.
    option.initFrom(bar);
    option.orientation = Qt::Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = false;
    option.state |= QStyle::State_Horizontal;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
  }
  Changes changes;
  QScrollBar* bar = nullptr;
};

TEST_F(ScrollBarTest, KeysMoveByTheStepsOneChangeEachNoneAtAnEnd) {
  Focus(bar);
  // Starting at 0: +10, +100, -10, then a page back from 100 to 0, and the two ends.
  const std::pair<Qt::Key, int> keys[] = {
      {Qt::Key_Right, 10}, {Qt::Key_PageDown, 110}, {Qt::Key_Left, 100},
      {Qt::Key_PageUp, 0}, {Qt::Key_End, 1000},     {Qt::Key_Home, 0},
  };
  for (const auto& [key, position] : keys) {
    Key(key);
    EXPECT_EQ(form->SB_Frq.Position(), position) << key;
  }
  EXPECT_EQ(changes.values, (std::vector<int>{10, 110, 100, 0, 1000, 0}));
  // Three keys at 0 raise nothing, End raises the seventh change, and three more keys at 1000
  // raise nothing again.
  for (Qt::Key key : {Qt::Key_Left, Qt::Key_PageUp, Qt::Key_Home}) Key(key);
  Key(Qt::Key_End);
  for (Qt::Key key : {Qt::Key_Right, Qt::Key_PageDown, Qt::Key_End}) Key(key);
  EXPECT_EQ(changes.count, 7);
  EXPECT_EQ(changes.values.back(), 1000);
}

TEST_F(ScrollBarTest, ArrowButtonsAndTheTrough) {
  const QPoint left = Part(QStyle::SC_ScrollBarSubLine).center();
  const QPoint right = Part(QStyle::SC_ScrollBarAddLine).center();
  QTest::mouseClick(bar, Qt::LeftButton, {}, left);
  EXPECT_EQ(changes.count, 0);  // already at 0
  QTest::mouseClick(bar, Qt::LeftButton, {}, right);
  EXPECT_EQ(form->SB_Frq.Position(), 10);
  // Asked for after the move to 10, so the point lies in the trough right of the slider as it is
  // now. One click there adds a page: 10 + 100 = 110.
  QTest::mouseClick(bar, Qt::LeftButton, {}, Part(QStyle::SC_ScrollBarAddPage).center());
  EXPECT_EQ(form->SB_Frq.Position(), 110);
  EXPECT_EQ(changes.values, (std::vector<int>{10, 110}));
}

TEST_F(ScrollBarTest, DraggingReportsEveryPositionAndLettingGoWhereItWasNothing) {
  const QPoint start = Part(QStyle::SC_ScrollBarSlider).center();
  const QRect groove = Part(QStyle::SC_ScrollBarGroove);
  QTest::mousePress(bar, Qt::LeftButton, {}, start);
  QPoint at = start;
  // Moves in steps of 7 pixels to at least 10 pixels past the groove, so the slider surely reaches
  // its end whatever its width.
  while (at.x() < groove.right() + 10) {
    at.rx() += 7;
    QTest::mouseMove(bar, at);
  }
  // Taken while the button is still down, to tell a change raised by the release from those of the
  // drag.
  const int beforeRelease = changes.count;
  QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
  EXPECT_EQ(changes.count, beforeRelease);
  EXPECT_EQ(form->SB_Frq.Position(), 1000);
  EXPECT_EQ(changes.values.back(), 1000);
  // Shows that positions are reported during the drag and not as one jump to the end.
  EXPECT_GT(changes.count, 5);
  // One event per reported position, each a new value.
  for (size_t i = 1; i < changes.values.size(); ++i)
    EXPECT_GT(changes.values[i], changes.values[i - 1]);
}

class ButtonTest : public EventTest {
 protected:
  ButtonTest() {
    ShowPage(form->TabSheet4);
    // Assigned, not wrapped as in Watch(): the form's own action for this button doesn't run, and
    // the test counts clicks alone.
    form->BtnDebug.OnClick = [this] { ++clicks; };
    button = Find<QPushButton>("BtnDebug");
  }
  int clicks = 0;
  QPushButton* button = nullptr;
};

TEST_F(ButtonTest, MouseSpaceAndEnterClickTheFocusedButton) {
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
  Focus(button);
  Key(Qt::Key_Return);
  EXPECT_EQ(clicks, 2);
  // The Enter key of the number pad has its own key code, apart from Return, so it is tried
  // separately.
  Key(Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(clicks, 3);
  Key(Qt::Key_Space);
  EXPECT_EQ(clicks, 4);
}

TEST_F(ButtonTest, ADisabledButtonRaisesNothing) {
  form->BtnDebug.SetEnabled(false);
  EXPECT_FALSE(button->isEnabled());
  QTest::mouseClick(button, Qt::LeftButton);
  // Not Focus(), which waits for the focus and fails without it: a disabled widget can't take it.
  // The key below is sent straight to the button for the same reason.
  button->setFocus();
  QTest::keyClick(button, Qt::Key_Space);
  EXPECT_EQ(clicks, 0);
  form->BtnDebug.SetEnabled(true);
  // A click that counts after enabling shows that the silence before came from the disabled state.
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventTest, ClicksOnTheLampChangeNothing) {
  auto* led = Find<LedCheck>("LED_Comport");
  QWidget* focusBefore = Focused();
  const QImage before = led->grab().toImage();
  // The first point lies inside the lamp, the second to the right of it on the caption.
  QTest::mouseClick(led, Qt::LeftButton, {}, QPoint(9, 9));
  QTest::mouseDClick(led, Qt::LeftButton, {}, QPoint(40, 9));
  // Sent to the lamp directly, since it never takes the focus and Key() would reach another
  // widget.
  QTest::keyClick(led, Qt::Key_Space);
  EXPECT_FALSE(form->LED_Comport.Checked());
  EXPECT_EQ(led->grab().toImage(), before);
  EXPECT_EQ(Focused(), focusBefore);
  EXPECT_EQ(led->focusPolicy(), Qt::NoFocus);
}

TEST_F(EventTest, TheCheckBoxAndTheTabsFollowTheUser) {
  auto* tabs = Find<QTabWidget>("PageControl1");
  QTabBar* bar = tabs->tabBar();
  // Tab 1 is the Debug page, which also brings CB_RX to the front for the clicks below.
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
  EXPECT_EQ(form->PageControl1.ActivePageIndex(), 1);
  auto* box = Find<QCheckBox>("CB_RX");
  // Eight pixels from the left edge, on the box itself and not on its text.
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
  EXPECT_TRUE(form->CB_RX.Checked());
  Focus(box);
  Key(Qt::Key_Space);
  EXPECT_FALSE(form->CB_RX.Checked());
  // The program's page change shows without coming back as a user action.
  form->PageControl1.ShowPage(3);
  EXPECT_EQ(tabs->currentIndex(), 3);
}

TEST_F(EventTest, TheListBoxAppendsWithoutSelectingOrScrolling) {
  auto* list = Find<QListWidget>("LB_RX");
  for (int i = 0; i < 30; ++i) form->LB_RX.Add("line " + std::to_string(i));
  // Stops the test if an item is missing, because item(29) would then be null.
  ASSERT_EQ(list->count(), 30);
  EXPECT_EQ(list->item(29)->text(), "line 29");
  EXPECT_TRUE(list->selectedItems().isEmpty());
  // Thirty rows of 20 pixels need 600 where the list is 145 high, so a list that followed its last
  // item would have scrolled.
  EXPECT_EQ(list->verticalScrollBar()->value(), 0);
  EXPECT_EQ(list->visualItemRect(list->item(1)).height(), 20);
  form->LB_RX.Clear();
  EXPECT_EQ(list->count(), 0);
  form->LB_RX.Add("again");
  EXPECT_EQ(list->count(), 1);
}

TEST_F(EventTest, TheProgressBarAndTheStatusPanelShowTheModel) {
  // The maximum goes first so that 128 is within range when the position is set.
  form->PB1.SetMax(256);
  form->PB1.SetPosition(128);
  auto* bar = Find<QProgressBar>("PB1");
  EXPECT_EQ(bar->maximum(), 256);
  EXPECT_EQ(bar->value(), 128);
  // The model counts panels from 0, the widget names from 1.
  form->StatusBar1.SetPanelText(0, "Comport = COM20");
  EXPECT_EQ(Find<QLabel>("StatusBar1_Panel1")->text(), "Comport = COM20");
}

}  // namespace
}  // namespace korvane
