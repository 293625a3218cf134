// SPDX-License-Identifier: MIT
// The memo's waveform tools in the real window: its context menu, the generate and import
// dialogs and the preview window.
#include <QAccessible>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QMenu>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <fstream>

#include "tests/support/program_run.h"
#include "tests/ui/waveform_menu_driver.h"
#include "tests/ui/window_fixture.h"
#include "ui/waveform_dialogs.h"
#include "ui/waveform_preview.h"
#include "waveform/waveform_shapes.h"
#include "waveform/waveform_values.h"

namespace korvane {
namespace {

constexpr const char* kUnchecked = "? (please check Waveform)";

class WaveformToolsTest : public WindowTest {
 protected:
  WaveformToolsTest() { ShowPage(form->TabSheet3); }

  QPlainTextEdit* Memo() { return Find<QPlainTextEdit>("M_Waveform"); }
  template <class W>
  static W* Field(QDialog& dialog, const char* name) {
    auto* field = dialog.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(field, nullptr) << name;
    return field;
  }
  WaveformPreview* OpenPreview() {
    ChooseFromMemoMenu(Memo(), "Preview...");
    auto* preview = WaveformPreview::Of(window.get());
    EXPECT_NE(preview, nullptr);
    if (preview != nullptr) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(preview));
    }
    return preview;
  }
  // Gives the memo the focus, the window first getting it back from a closed dialog.
  void FocusMemo() {
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    Focus(Memo());
  }
  // Types a list over the memo's text as the user would, Enter after each line.
  void Type(const QStringList& lines) {
    FocusMemo();
    QTest::keyClick(Memo(), Qt::Key_A, Qt::ControlModifier);
    for (const QString& line : lines) {
      QTest::keyClicks(Memo(), line);
      QTest::keyClick(Memo(), Qt::Key_Return);
    }
  }
};

TEST_F(WaveformToolsTest, TheMenuKeepsTheToolkitsEntriesAndAddsThree) {
  const std::unique_ptr<QMenu> standard(Memo()->createStandardContextMenu());
  QStringList expected;
  for (const QAction* action : standard->actions())
    if (!action->isSeparator()) expected << action->text();
  ASSERT_FALSE(expected.isEmpty());
  expected << "Preview..."
           << "Generate..."
           << "Import...";
  EXPECT_EQ(MemoMenuEntries(Memo()), expected);
}

TEST_F(WaveformToolsTest, GenerateReplacesTheListAsAnEditAndUndoBringsItBack) {
  const std::string design = form->M_Waveform.Text();
  ChooseFromMemoMenu(Memo(), "Generate...", [](QDialog& dialog) {
    // The table of the width shown is the default item count.
    EXPECT_EQ(Field<QSpinBox>(dialog, "Items")->value(), 128);
    Field<QComboBox>(dialog, "Shape")->setCurrentText("triangle");
    Field<QSpinBox>(dialog, "Items")->setValue(4);
    EXPECT_EQ(static_cast<WaveformDialog&>(dialog).Samples(),
              (std::vector<int>{0, 2048, 4095, 2048}));
    QTest::mouseClick(static_cast<WaveformDialog&>(dialog).OkButton(), Qt::LeftButton);
  });
  EXPECT_EQ(form->M_Waveform.Text(), "0\r\n2048\r\n4095\r\n2048\r\n");
  EXPECT_EQ(Memo()->toPlainText(), "0\n2048\n4095\n2048\n");
  EXPECT_EQ(form->ED_Status.Text(), kUnchecked);
  EXPECT_TRUE(form->BtnCheck.Enabled());
  EXPECT_FALSE(form->BtnWaveSend.Enabled());
  form->BtnCheck.UserClick();
  EXPECT_EQ(form->ED_Status.Text(), "OK");

  // One undo step takes the whole list back.
  FocusMemo();
  QTest::keyClick(Memo(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(form->M_Waveform.Text(), design);
  EXPECT_EQ(form->ED_Status.Text(), kUnchecked);
}

TEST_F(WaveformToolsTest, CancelChangesNothingAndAFormulaErrorKeepsOkOff) {
  const std::string design = form->M_Waveform.Text();
  ChooseFromMemoMenu(Memo(), "Generate...", [](QDialog& dialog) {
    auto& generate = static_cast<WaveformDialog&>(dialog);
    Field<QComboBox>(dialog, "Shape")->setCurrentText("formula");
    Field<QLineEdit>(dialog, "Formula")->setText("2*y");
    EXPECT_EQ(generate.Message()->text(),
              "Formula error at character 3 of \"2*y\": Unexpected token \"y\"");
    EXPECT_FALSE(generate.OkButton()->isEnabled());
    EXPECT_FALSE(generate.OkButton()->isDefault());
    Field<QLineEdit>(dialog, "Formula")->setText("i");
    EXPECT_EQ(generate.Message()->text(), "128 values");
    EXPECT_TRUE(generate.OkButton()->isEnabled());
    EXPECT_TRUE(generate.OkButton()->isDefault());
    dialog.reject();
  });
  EXPECT_EQ(form->M_Waveform.Text(), design);
  EXPECT_EQ(form->ED_Status.Text(), "OK");
  EXPECT_TRUE(form->BtnWaveSend.Enabled());
}

TEST_F(WaveformToolsTest, ImportReadsAFileWithColumnAndRange) {
  QTemporaryDir dir;
  const QString path = dir.filePath("scope.csv");
  std::ofstream(path.toStdString()) << "# scope export\r\ntime;volt\r\n0;-1\r\n1;0\r\n2;1\r\n";
  ChooseFromMemoMenu(Memo(), "Import...", [&](QDialog& dialog) {
    auto& import = static_cast<WaveformDialog&>(dialog);
    EXPECT_FALSE(import.OkButton()->isEnabled());
    auto* file = Field<QLineEdit>(dialog, "File");
    file->setFocus();
    QTest::keyClicks(file, dir.filePath("missing.csv"));
    QTest::keyClick(file, Qt::Key_Tab);  // leaving the field reads the file
    EXPECT_TRUE(import.Message()->text().startsWith("Cannot open file"))
        << import.Message()->text().toStdString();
    EXPECT_FALSE(import.OkButton()->isEnabled());
    static_cast<ImportDialog&>(dialog).SetFile(path);
    // By default the time column gives way to the values beside it.
    EXPECT_EQ(import.Samples(), (std::vector<int>{0, 2048, 4095}));
    Field<QSpinBox>(dialog, "Column")->setValue(1);
    EXPECT_EQ(import.Samples(), (std::vector<int>{0, 1, 2}));
    Field<QSpinBox>(dialog, "Column")->setValue(2);
    EXPECT_EQ(import.Samples(), (std::vector<int>{0, 2048, 4095}));
    Field<QCheckBox>(dialog, "Scale")->setChecked(true);
    Field<QDoubleSpinBox>(dialog, "From")->setValue(-2);
    Field<QDoubleSpinBox>(dialog, "To")->setValue(2);
    EXPECT_EQ(import.Samples(), (std::vector<int>{1024, 2048, 3071}));
    Field<QCheckBox>(dialog, "Resample")->setChecked(true);
    Field<QSpinBox>(dialog, "Items")->setValue(6);
    EXPECT_EQ(import.Samples(), (std::vector<int>{1024, 1536, 2048, 2559, 3071, 2048}));
    EXPECT_EQ(import.Plot()->Data().values.size(), 6u);
    QTest::mouseClick(import.OkButton(), Qt::LeftButton);
  });
  EXPECT_EQ(form->M_Waveform.Text(), "1024\r\n1536\r\n2048\r\n2559\r\n3071\r\n2048\r\n");
  EXPECT_EQ(form->ED_Status.Text(), kUnchecked);
}

TEST_F(WaveformToolsTest, ImportOffersNoListForValuesBeyondWhatANumberSpans) {
  QTemporaryDir dir;
  const QString path = dir.filePath("huge.csv");
  std::ofstream(path.toStdString()) << "-1e308\r\n0\r\n1e308\r\n";
  const std::string design = form->M_Waveform.Text();
  ChooseFromMemoMenu(Memo(), "Import...", [&](QDialog& dialog) {
    auto& import = static_cast<WaveformDialog&>(dialog);
    static_cast<ImportDialog&>(dialog).SetFile(path);
    EXPECT_EQ(import.Message()->text(),
              "The values span more than a number holds (from -1e+308 to 1e+308); use smaller "
              "numbers");
    EXPECT_TRUE(import.Samples().empty());
    EXPECT_FALSE(import.OkButton()->isEnabled());
    dialog.reject();
  });
  EXPECT_EQ(form->M_Waveform.Text(), design);
}

TEST_F(WaveformToolsTest, ReturnInTheImportsNameFieldShowsTheFileBeforeItAccepts) {
  QTemporaryDir dir;
  const QString path = dir.filePath("list.csv");
  std::ofstream(path.toStdString()) << "7\r\n9\r\n";
  bool acceptedAtOnce = true;
  ChooseFromMemoMenu(Memo(), "Import...", [&](QDialog& dialog) {
    auto& import = static_cast<WaveformDialog&>(dialog);
    auto* file = Field<QLineEdit>(dialog, "File");
    file->setFocus();
    // A name that gives no list: Return neither accepts nor offers a default button.
    QTest::keyClicks(file, dir.filePath("missing.csv"));
    QTest::keyClick(file, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(import.Message()->text().startsWith("Cannot open file"));
    EXPECT_FALSE(import.OkButton()->isDefault());
    QTest::keyClick(file, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    // A good name: the first Return shows its list, the second takes it.
    file->clear();
    QTest::keyClicks(file, path);
    QTest::keyClick(file, Qt::Key_Return);
    acceptedAtOnce = !dialog.isVisible();
    EXPECT_EQ(import.Samples(), (std::vector<int>{7, 9}));
    EXPECT_TRUE(import.OkButton()->isDefault());
    QTest::keyClick(file, Qt::Key_Return);
    if (dialog.isVisible()) dialog.reject();
  });
  EXPECT_FALSE(acceptedAtOnce);
  EXPECT_EQ(form->M_Waveform.Text(), "7\r\n9\r\n");
}

TEST_F(WaveformToolsTest, ThePreviewClosesOnEscapeAndOnCtrlW) {
  for (const QKeyCombination keys :
       {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::ControlModifier, Qt::Key_W)}) {
    WaveformPreview* preview = OpenPreview();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(preview));
    QTest::keyClick(preview, keys.key(), keys.keyboardModifiers());
    EXPECT_FALSE(preview->isVisible()) << keys.toCombined();
  }
}

// The names a screen reader reads for the shown focusable nodes at and below the node. On
// Linux a combo box is named by its current text, its label reaching the reader through a
// relation: its name is in combos, apart.
void FocusableNames(QAccessibleInterface* node, QStringList& names, QStringList& combos) {
  const QAccessible::State state = node->state();
  if (state.invisible) return;
  if (state.focusable)
    (node->role() == QAccessible::ComboBox ? combos : names) << node->text(QAccessible::Name);
  for (int i = 0; i < node->childCount(); ++i) FocusableNames(node->child(i), names, combos);
}

TEST_F(WaveformToolsTest, AScreenReaderNamesEveryFieldOfTheDialogs) {
  for (const char* entry : {"Generate...", "Import..."}) {
    ChooseFromMemoMenu(Memo(), entry, [&](QDialog& dialog) {
      QStringList names, combos;
      FocusableNames(QAccessible::queryAccessibleInterface(&dialog), names, combos);
      EXPECT_GE(names.size(), 8) << entry;
      EXPECT_FALSE(names.contains(QString())) << entry << ": " << names.join(", ").toStdString();
      EXPECT_FALSE(combos.isEmpty() || combos.contains(QString())) << entry;
      EXPECT_EQ(names.removeDuplicates(), 0) << entry << ": " << names.join(", ").toStdString();
      EXPECT_TRUE(names.contains("Items")) << names.join(", ").toStdString();
      dialog.reject();
    });
  }
}

// Whether the image has the colour within two pixels of the place.
bool ColourNear(const QImage& image, QPointF place, const QColor& colour) {
  for (int dx = -2; dx <= 2; ++dx)
    for (int dy = -2; dy <= 2; ++dy) {
      const QPoint p = place.toPoint() + QPoint(dx, dy);
      if (image.rect().contains(p) && image.pixelColor(p) == colour) return true;
    }
  return false;
}

TEST_F(WaveformToolsTest, ThePreviewDrawsTheCurveAndMarksFaultsWithoutBlocking) {
  form->CB_Width.UserPick(2);  // a table of 8
  Type({"0", "4095", "2048", "x", "1000", "3000", "0", "4095", "2048", "4095"});
  form->BtnCheck.UserClick();
  ASSERT_EQ(form->ED_Status.Text(), "Error : too many items");
  form->CB_Width.UserPick(3);  // a table of 16: the check now names line 3
  form->BtnCheck.UserClick();
  ASSERT_EQ(form->ED_Status.Text(), "Error : wrong char, line=3");

  WaveformPreview* preview = OpenPreview();
  ASSERT_NE(preview, nullptr);
  EXPECT_FALSE(preview->isModal());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  WaveformPlot* plot = preview->Plot();
  ASSERT_EQ(plot->Data().values.size(), 10u);
  EXPECT_EQ(plot->Data().faultLine, 3);

  const QImage image = plot->grab().toImage();
  // The heights come from the frame of the plot as drawn: 4095 on its top line, 0 on its
  // bottom line.
  const int middle = image.width() / 2;
  int top = 0, bottom = image.height() - 1;
  while (top < image.height() && image.pixelColor(middle, top) != Qt::black) ++top;
  while (bottom > 0 && image.pixelColor(middle, bottom) != Qt::black) --bottom;
  ASSERT_LT(top, bottom - 100);
  auto at = [&](int line, int value) {
    return QPointF(plot->PointOf(line, 0).x(), top + (4095.0 - value) * (bottom - top) / 4095);
  };
  const int values[] = {0, 4095, 2048, -1, 1000, 3000, 0, 4095, 2048, 4095};
  for (int i = 0; i < 10; ++i) {
    if (values[i] < 0) continue;
    EXPECT_TRUE(ColourNear(image, at(i, values[i]), WaveformPlot::kCurve)) << i;
    // Not at the mirrored height, where that is far off.
    if (std::abs(2 * values[i] - 4095) > 1000) {
      EXPECT_FALSE(ColourNear(image, at(i, 4095 - values[i]), WaveformPlot::kCurve)) << i;
    }
  }
  // Line 3 is the fault the check named: its mark covers the curve's gap.
  EXPECT_TRUE(ColourNear(image, at(3, 3500), WaveformPlot::kFaultLine));
  EXPECT_TRUE(ColourNear(image, at(3, 500), WaveformPlot::kFaultLine));
  // Nothing is shaded while the list fits the table.
  EXPECT_TRUE(ColourNear(image, at(9, 1000), Qt::white));

  // The preview follows the window: a narrower table shades the lines beyond it, and an
  // edit brings the curve up to date; the fault mark goes with the verdict.
  form->CB_Width.UserPick(2);
  Type({"0", "4095", "2048", "1000", "3000", "-5", "0", "4095", "2048", "4095"});
  EXPECT_TRUE(QTest::qWaitFor([&] { return plot->Data().values[3] == 1000; }, 2000));
  EXPECT_EQ(plot->Data().faultLine, std::nullopt);
  EXPECT_EQ(plot->Data().tableSize, 8);
  const QImage edited = plot->grab().toImage();
  EXPECT_TRUE(ColourNear(edited, plot->PointOf(3, 1000), WaveformPlot::kCurve));
  EXPECT_TRUE(ColourNear(edited, plot->PointOf(5, 3500), WaveformPlot::kBadLine));
  EXPECT_TRUE(ColourNear(edited, plot->PointOf(8.5, 1000), WaveformPlot::kBeyondTable));
  EXPECT_TRUE(ColourNear(edited, plot->PointOf(6.5, 1000), Qt::white));

  // Asking again brings the same window up.
  EXPECT_EQ(OpenPreview(), preview);
}

// Answers the next file dialog with the name.
void AnswerFileDialog(const QString& name) {
  QTimer::singleShot(0, [name] {
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget(); }, 10000));
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->selectFile(name);
    static_cast<QDialog*>(dialog)->accept();
  });
}

TEST_F(WaveformToolsTest, TheCommandLinesListsLoadAsTheDialogsMakeThem) {
  QTemporaryDir dir;
  const std::string sine = dir.filePath("sine.csv").toStdString();
  const ProgramResult cli = RunExecutable(
      KORVANE_CLI_PATH, {"wave", "generate", "sine", "--cycles", "2", "--phase", "45"});
  ASSERT_EQ(cli.exitCode, 0) << cli.err;
  std::ofstream(sine, std::ios::binary) << cli.out;

  AnswerFileDialog(QString::fromStdString(sine));
  QTest::mouseClick(Find<QPushButton>("BtnLoad"), Qt::LeftButton);
  EXPECT_EQ(form->M_Waveform.Text(), cli.out);
  EXPECT_EQ(form->ED_Status.Text(), "OK");

  form->M_Waveform.SetText("1\r\n");
  ChooseFromMemoMenu(Memo(), "Generate...", [](QDialog& dialog) {
    Field<QDoubleSpinBox>(dialog, "Cycles")->setValue(2);
    Field<QDoubleSpinBox>(dialog, "Phase")->setValue(45);
    dialog.accept();
  });
  EXPECT_EQ(form->M_Waveform.Text(), cli.out);

  // An import on the command line and in the window give the same list too.
  const QString scope = dir.filePath("scope.txt");
  std::ofstream(scope.toStdString()) << "t\tu\n0\t0,25\n1\t-0,75\n2\t0,5\n";
  const ProgramResult imported = RunExecutable(
      KORVANE_CLI_PATH, {"wave", "import", scope.toStdString(), "--column", "2", "--items", "5"});
  ASSERT_EQ(imported.exitCode, 0) << imported.err;
  ChooseFromMemoMenu(Memo(), "Import...", [&](QDialog& dialog) {
    static_cast<ImportDialog&>(dialog).SetFile(scope);
    Field<QSpinBox>(dialog, "Column")->setValue(2);
    Field<QCheckBox>(dialog, "Resample")->setChecked(true);
    Field<QSpinBox>(dialog, "Items")->setValue(5);
    dialog.accept();
  });
  EXPECT_EQ(form->M_Waveform.Text(), imported.out);
}

}  // namespace
}  // namespace korvane
