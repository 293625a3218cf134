// SPDX-License-Identifier: MIT
// The Qt application services: boxes, file dialogs, posted tasks, the executable's path.
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <fstream>
#include <system_error>
#include <thread>

#include "app/handler_dispatch.h"
#include "app/main_form.h"
#include "base/errors.h"
#include "tests/ui/window_fixture.h"
#include "waveform/waveform_file.h"

namespace korvane {
namespace {

// Drives QtServices with real Qt dialogs, each answered from within its own event loop: message
// boxes through the onBox hook, file dialogs through a timer that Answer arms. What the dialog
// held is copied into shown, seen or questions and checked after the blocking call has returned.
// The hook or the Answer call therefore has to come before the call that opens the dialog, or
// nothing in the test closes it.
class QtServicesTest : public ::testing::Test {
 protected:
  struct Shown {
    QString title, text;
    QMessageBox::Icon icon;
    int buttons;
    Qt::TextFormat format;
  };
  // Reads every box that opens and closes it with a click on its OK button.
  void RecordBoxes() {
    services.onBox = [this](QMessageBox& box) {
      // Copied before the click, since the click ends the box.
      shown.push_back({box.windowTitle(), box.text(), box.icon(),
                       static_cast<int>(box.buttons().size()), box.textFormat()});
      QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
    };
  }

  // Declared before services, so the application exists by the time services is constructed.
  QApplication& app = TestApp();
  QtServices services;
  std::vector<Shown> shown;
};

TEST_F(QtServicesTest, MessageBoxHasNoIconOneOkAndTheApplicationTitle) {
  RecordBoxes();
  services.ShowMessage("Data Verify : ok");
  // The tags would vanish if the box took its text as rich text, and \xE9 is an e with acute
  // accent in Latin-1, which must appear as that one character.
  services.ShowMessage("<b>plain</b> \xE9");
  ASSERT_EQ(shown.size(), 2u);
  const QString title = QString::fromStdString(ApplicationTitle(services.ExecutablePath()));
  // The title follows the executable's name, so renaming this test program changes the value
  // expected below.
  EXPECT_EQ(title, "qt_services_test");
  for (const Shown& box : shown) {
    EXPECT_EQ(box.title, title);
    EXPECT_EQ(box.icon, QMessageBox::NoIcon);
    EXPECT_EQ(box.buttons, 1);
    EXPECT_EQ(box.format, Qt::PlainText);
  }
  EXPECT_EQ(shown[0].text, "Data Verify : ok");
  EXPECT_EQ(shown[1].text, QString::fromUtf8("<b>plain</b> \xC3\xA9"));
}

TEST_F(QtServicesTest, ErrorBoxHasTheStopIcon) {
  RecordBoxes();
  // The exception does not leave RunHandler; it comes back as a box through services.
  RunHandler(services,
             [] { throw std::runtime_error("WriteFile function failed (win error code: 5)"); });
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].icon, QMessageBox::Critical);
  EXPECT_EQ(shown[0].buttons, 1);
  EXPECT_EQ(shown[0].text, "WriteFile function failed (win error code: 5)");
}

// The path's bytes are the system's (UTF-8); read as Latin-1 "fehlt-\xC3\xA4" would show
// as "fehlt-Ã¤". Every other text of the window stays Latin-1.
TEST_F(QtServicesTest, AFileErrorShowsThePathAsTheUserTypedIt) {
  RecordBoxes();
  // The name holds an a-umlaut and a euro sign. The euro sign is three bytes in UTF-8 and has no
  // place in Latin-1, so a path read byte by byte as Latin-1 cannot match.
  const QString path = QDir::tempPath() + QString::fromUtf8("/fehlt-\xC3\xA4\xE2\x82\xAC.csv");
  RunHandler(services, [&] { ReadWaveformFile(QFile::encodeName(path).toStdString()); });
  RunHandler(services, [] { throw EConvertError("'\xE4' is not a valid floating point value"); });
  ASSERT_EQ(shown.size(), 2u);
  // Taken from the system rather than written out, as the wording of ENOENT depends on the
  // platform and locale.
  const QString reason = QString::fromLocal8Bit(std::generic_category().message(ENOENT));
  EXPECT_EQ(shown[0].text, "Cannot open file \"" + path + "\". " + reason + ".");
  // The box adds a full stop that the thrown text lacks, while the message ending in a parenthesis
  // in ErrorBoxHasTheStopIcon is expected without one.
  EXPECT_EQ(shown[1].text, QString::fromUtf8("'\xC3\xA4' is not a valid floating point value."));
}

TEST_F(QtServicesTest, TasksPostedFromAnotherThreadRunInAPassAndInsideAnOpenBox) {
  std::atomic<int> ran = 0;
  // The join proves that the task has been posted, so the zero below means that it waits in the
  // queue, not that the thread was late.
  std::thread([&] { services.PostToUiThread([&] { ++ran; }); }).join();
  EXPECT_EQ(ran, 0);
  services.ProcessMessages();
  EXPECT_EQ(ran, 1);

  bool ranWhileOpen = false;
  services.onBox = [&](QMessageBox& box) {
    // The join blocks the UI thread, so this would hang if PostToUiThread waited for its task to
    // run.
    std::thread([&] { services.PostToUiThread([&] { ++ran; }); }).join();
    // The first pass left ran at 1, so 2 means that the second task ran while the box was still
    // open.
    ranWhileOpen = QTest::qWaitFor([&] { return ran == 2; }, 10000);
    // Closes the box even when the wait has timed out; otherwise ShowMessage would not return.
    box.accept();
  };
  services.ShowMessage("waiting");
  EXPECT_TRUE(ranWhileOpen);
}

TEST(QtServicesFilters, NameFilters) {
  const std::pair<const char*, QStringList> cases[] = {
      {"Waveform-Files (*.csv)|*.csv", {"Waveform-Files (*.csv)"}},
      {"Text|*.txt;*.log|All|*", {"Text (*.txt *.log)", "All (*)"}},
      {"", {}},
  };
  // The filter alternates labels and patterns. A label that already shows its pattern stays as it
  // is, while "Text" with "*.txt;*.log" becomes "Text (*.txt *.log)", the semicolon turned into a
  // space.
  for (const auto& [filter, expected] : cases)
    EXPECT_EQ(QtServices::NameFilters(filter), expected) << filter;
}

class FileDialogTest : public QtServicesTest {
 protected:
  // Answers the next file dialog: records it, then accepts the name, or cancels.
  void Answer(const QString& name) {
    // The timer cannot fire until an event loop runs, which here is the one of the dialog opened
    // after this call.
    QTimer::singleShot(0, [this, name] {
      ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget(); }, 10000));
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      // Read before the answer, so the values are those the dialog was set up with.
      seen = {dialog->directory().absolutePath(), dialog->defaultSuffix(), dialog->nameFilters(),
              dialog->acceptMode(), dialog->fileMode()};
      if (name.isEmpty()) {
        dialog->reject();
      } else {
        dialog->selectFile(name);
        // A question that the accept raises is recorded and answered Yes.
        auto* watch = new QTimer(dialog);
        // A question would hold accept() below in a nested event loop, so the answer has to come
        // from a timer that keeps firing there. The dialog owns the timer, which ends with it.
        QObject::connect(watch, &QTimer::timeout, [this] {
          if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            questions.push_back(box->text());
            box->button(QMessageBox::Yes)->click();
          }
        });
        watch->start(10);
        // QFileDialog makes accept() protected, while QDialog has it public; being virtual, the
        // call still runs the file dialog's version.
        static_cast<QDialog*>(dialog)->accept();  // as the dialog's own button does
      }
    });
  }

  FileDialogRequest Request(FileDialogKind kind) {
    // The folder ends in a slash and the suffix starts with a dot; the save test expects the
    // dialog to show both without them.
    return {kind, QFile::encodeName(dir.path()).toStdString() + "/", ".csv",
            "Waveform-Files (*.csv)|*.csv", ""};
  }

  struct Seen {
    QString directory, suffix;
    QStringList filters;
    QFileDialog::AcceptMode accept;
    QFileDialog::FileMode mode;
  } seen;
  QStringList questions;
  // Not ASCII, so the file name must cross in the system's encoding.
  QTemporaryDir dir{QDir::tempPath() + QString::fromUtf8("/wellen-\xC3\xA4-XXXXXX")};
};

TEST_F(FileDialogTest, SaveDialogIsSetUpAndGivesTheFullNameToOpenOnDisk) {
  ASSERT_TRUE(dir.isValid());
  // Given without an extension, so that the dialog has to add the suffix.
  Answer(dir.filePath(QString::fromUtf8("sinus-\xC3\xBC")));
  const auto chosen = services.RunFileDialog(Request(FileDialogKind::Save));
  EXPECT_EQ(seen.directory, dir.path());
  EXPECT_EQ(seen.suffix, "csv");
  EXPECT_EQ(seen.filters, QStringList{"Waveform-Files (*.csv)"});
  EXPECT_EQ(seen.accept, QFileDialog::AcceptSave);
  ASSERT_TRUE(chosen.has_value());
  // The default suffix is added, and the name opens the file it names.
  const QString expected = dir.filePath(QString::fromUtf8("sinus-\xC3\xBC.csv"));
  EXPECT_EQ(QFile::decodeName(chosen->c_str()), expected);
  // Writes through the returned bytes and looks the file up by its Qt name, which succeeds if both
  // name the same file.
  std::ofstream(*chosen) << "2047\r\n";
  EXPECT_TRUE(QFile::exists(expected));
}

TEST_F(FileDialogTest, SavingOverAnExistingFileReplacesItWithoutAQuestion) {
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("old.csv");
  // The file must exist beforehand, or there would be nothing to ask about.
  std::ofstream(QFile::encodeName(path).toStdString()) << "1\r\n2\r\n3\r\n";
  TForm1 form(services);
  form.RaiseCreate();
  Answer(path);
  form.BtnSave.UserClick();
  // A question would have been answered Yes and the save would have gone on, so this list is what
  // reveals one.
  EXPECT_EQ(questions, QStringList());
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll().toStdString(), form.M_Waveform.Text());
}

TEST_F(FileDialogTest, OpenDialogTakesANameThatDoesNotExistAndCancelGivesNothing) {
  ASSERT_TRUE(dir.isValid());
  // No such file is created. AnyFile, checked below, is the mode that lets the dialog accept the
  // name.
  Answer(dir.filePath("missing.csv"));
  const auto chosen = services.RunFileDialog(Request(FileDialogKind::Open));
  EXPECT_EQ(seen.accept, QFileDialog::AcceptOpen);
  EXPECT_EQ(seen.mode, QFileDialog::AnyFile);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(QFile::decodeName(chosen->c_str()), dir.filePath("missing.csv"));

  // An empty name makes Answer reject the dialog, as Cancel does.
  Answer(QString());
  EXPECT_FALSE(services.RunFileDialog(Request(FileDialogKind::Open)).has_value());
}

TEST_F(QtServicesTest, ExecutablePathIsThisProgram) {
  EXPECT_EQ(QFile::decodeName(services.ExecutablePath().c_str()),
            QCoreApplication::applicationFilePath());
}

}  // namespace
}  // namespace korvane
