// SPDX-License-Identifier: MIT
// The memo's widget with the texts a hostile file or paste gives it: words too long to wrap
// at their boundaries, many control characters, every byte, and text up to and past its capacity.
#include <QClipboard>
#include <QImage>
#include <QTextBlock>
#include <QTextLayout>

#include "ui/latin1.h"

#include "tests/ui/window_fixture.h"

namespace korvane {
namespace {

class MemoTest : public WindowTest {
 protected:
  MemoTest() {
    ShowPage(form->TabSheet3);
    memo = Find<MemoEdit>("M_Waveform");
    auto bound = form->M_Waveform.OnChange;
    form->M_Waveform.OnChange = [this, bound] {
      ++changes;
      bound();
    };
  }
  QTextOption::WrapMode Wrap() const { return memo->wordWrapMode(); }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(memo, key, mods);
  }
  void Paste(const QString& text) {
    QApplication::clipboard()->setText(text);
    Key(Qt::Key_V, Qt::ControlModifier);
  }
  // The widget's text, line breaks as "\n" (no-break spaces kept).
  QString MemoText() const {
    return memo->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n');
  }
  // The characters the widget holds, a line break counting as one.
  qsizetype Shown() const { return memo->document()->characterCount() - 1; }

  MemoEdit* memo = nullptr;
  int changes = 0;
};

constexpr auto kWordWise = QTextOption::WrapAtWordBoundaryOrAnywhere;
constexpr auto kAnywhere = QTextOption::WrapAnywhere;
constexpr size_t kLongest = MemoEdit::kLongestWordWrapped;

TEST_F(MemoTest, AWordTooLongToWrapWordWiseMakesEveryRowBreakAnywhereUntilItIsGone) {
  EXPECT_EQ(Wrap(), kWordWise);
  const struct {
    std::string text;
    QTextOption::WrapMode wrap;
  } cases[] = {
      {std::string(kLongest - 1, 'a') + " bb\r\n3", kWordWise},
      {std::string(kLongest + 1, 'a') + " bb\r\n3", kAnywhere},
      {"3\r\n" + std::string(100000, '7'), kAnywhere},
      // Blanks that give no place to break: none after an opening bracket.
      {[] {
         std::string text;
         while (text.size() < 2 * kLongest) text += "( ";
         return text;
       }(),
       kAnywhere},
      {"2047\r\n2097\r\n", kWordWise},
  };
  for (const auto& c : cases) {
    form->M_Waveform.SetText(c.text);
    EXPECT_EQ(Wrap(), c.wrap) << c.text.substr(0, 80);
  }
  // The line count stays the count of text lines, however many rows a line wraps into.
  form->M_Waveform.SetText(std::string(60000, '5'));
  EXPECT_EQ(form->M_Waveform.LineCount(), 1);
  EXPECT_GT(memo->document()->firstBlock().layout()->lineCount(), 1000);

  // The user's edits switch too: typing the word one longer, deleting it back, pasting one.
  form->M_Waveform.SetText(std::string(kLongest, 'a'));
  Focus(memo);
  memo->moveCursor(QTextCursor::End);
  Key(Qt::Key_A);
  EXPECT_EQ(Wrap(), kAnywhere);
  Key(Qt::Key_Backspace);
  EXPECT_EQ(Wrap(), kWordWise);
  Paste(QString(kLongest + 1, u'8'));
  EXPECT_EQ(Wrap(), kAnywhere);
  EXPECT_EQ(form->M_Waveform.Line(0), std::string(kLongest, 'a') + std::string(kLongest + 1, '8'));
}

TEST_F(MemoTest, OrdinaryTextsLookAsInAPlainEditorWithTheWindowsFont) {
  QPlainTextEdit plain(memo->parentWidget());
  plain.setGeometry(memo->geometry());
  plain.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  plain.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  plain.show();
  const std::string texts[] = {
      DesignWaveformText(),
      "2047\r\n4095\r\n0\r\n17\r\n",
      "AVATAR Te Yo To. P, F.\r\nffi fl\r\n\xc4\xd6\xdc \xe4\xf6\xfc \xdf \xe9\xb5\xb0",
      "1\t22\t333\tAV\r\n\t\tTe",
  };
  for (const std::string& text : texts) {
    form->M_Waveform.SetText(text);
    plain.setPlainText(MemoText());
    ASSERT_TRUE(memo->Shaped());
    EXPECT_TRUE(memo->viewport()->grab().toImage() == plain.viewport()->grab().toImage()) << text;
  }
}

// Every byte a file can hold, and texts of the characters that cost Qt the most to lay out,
// stay byte for byte what they were, shown and after an edit.
TEST_F(MemoTest, AnyByteStaysAsItWasAndManyControlCharactersAreDrawnUnshaped) {
  std::string everyByte;
  for (int b = 1; b < 256; ++b) everyByte += static_cast<char>(b);
  const auto repeated = [](const std::string& piece, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i) text += piece;
    return text;
  };
  const size_t most = MemoEdit::kMostControlsShaped;
  const struct {
    std::string text;
    bool shaped;
  } cases[] = {
      {everyByte, true},  // 62 control characters
      {repeated("A\t", most - 1) + "\x85", true},
      {repeated("A\t", most) + "\x85", false},
      {repeated("\f", TMemo::kCapacity - 1), false},
      {repeated("\x01\t", TMemo::kCapacity / 2 - 1), false},
  };
  for (const auto& c : cases) {
    const std::string text = TMemo::NormalizeLineBreaks(c.text);
    form->M_Waveform.SetText(c.text);
    EXPECT_EQ(form->M_Waveform.Text(), text);
    EXPECT_EQ(MemoText(), FromLatin1(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_EQ(memo->Shaped(), c.shaped) << c.text.substr(0, 80);
    Focus(memo);
    memo->moveCursor(QTextCursor::End);
    Key(Qt::Key_5);
    EXPECT_EQ(form->M_Waveform.Text(), text + "5");
  }

  // Pasting one tab past the bound stops the shaping, deleting it brings it back; line breaks
  // do not count.
  form->M_Waveform.SetText(repeated("\t\r\n", most));
  memo->moveCursor(QTextCursor::End);
  Paste("\t");
  EXPECT_FALSE(memo->Shaped());
  Key(Qt::Key_Backspace);
  EXPECT_TRUE(memo->Shaped());
  EXPECT_EQ(form->M_Waveform.Text(), repeated("\t\r\n", most));
}

TEST_F(MemoTest, NoPasteOrKeyTakesTheMemoPastItsCapacity) {
  const size_t capacity = TMemo::kCapacity;
  form->M_Waveform.SetText(std::string(capacity - 3, '1'));
  Focus(memo);
  memo->moveCursor(QTextCursor::End);
  changes = 0;
  Paste("2\r\n3");  // CR LF is one line break: exactly full
  EXPECT_EQ(Shown(), static_cast<qsizetype>(capacity));
  EXPECT_EQ(form->M_Waveform.LineCount(), 2);
  EXPECT_EQ(changes, 1);

  const std::string full = form->M_Waveform.Text();
  Paste("4");
  Key(Qt::Key_5);
  Key(Qt::Key_Return);
  EXPECT_EQ(form->M_Waveform.Text(), full);
  EXPECT_EQ(Shown(), static_cast<qsizetype>(capacity));
  EXPECT_EQ(changes, 1);

  // In place of a selection there is room again, and deleting always works.
  Key(Qt::Key_Left, Qt::ShiftModifier);
  Paste("67");
  EXPECT_EQ(form->M_Waveform.Line(1), "3");
  EXPECT_EQ(changes, 1);
  Paste("6");
  EXPECT_EQ(form->M_Waveform.Line(1), "6");
  Key(Qt::Key_Backspace);
  EXPECT_EQ(Shown(), static_cast<qsizetype>(capacity) - 1);
  Key(Qt::Key_9);
  EXPECT_EQ(form->M_Waveform.Line(1), "9");
  EXPECT_EQ(changes, 4);

  // A whole paste too big for an empty memo leaves it as it was.
  memo->selectAll();
  Paste(QString(capacity + 1, u'7'));
  EXPECT_EQ(form->M_Waveform.Text(), std::string(capacity - 3, '1') + "2\r\n9");
  EXPECT_EQ(changes, 4);
}

}  // namespace
}  // namespace korvane
