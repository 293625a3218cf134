// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <fstream>

#include "bench/cases.h"
#include "bench/program_window.h"
#include "ui/qt_services.h"

namespace korvane::bench {

namespace {

// The open dialog answers with one file at once.
class LoadServices : public QtServices {
 public:
  explicit LoadServices(std::string path) : path_(std::move(path)) {
    onBox = [](QMessageBox& box) {
      std::printf("box %s\n", box.text().toStdString().c_str());
      std::fflush(stdout);
      box.accept();
    };
  }
  std::optional<std::string> RunFileDialog(const FileDialogRequest&) override { return path_; }

 private:
  std::string path_;
};

// Counts the paints of a widget.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// Seconds from start until the widget has painted again and that pass has ended.
double SecondsToPaint(PaintCounter& counter, double start) {
  const int before = counter.paints;
  while (counter.paints == before) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QCoreApplication::processEvents();
  return Now() - start;
}

// The bytes from first to last but the line breaks, each followed by after when it is given.
std::string Bytes(int first, int last, const std::string& after = "") {
  std::string text;
  for (int b = first; b <= last; ++b)
    if (b != '\n' && b != '\r') text += static_cast<char>(b) + after;
  return text;
}

}  // namespace

std::vector<MemoPattern> MemoPatterns() {
  return {{"digits", "0123456789"},
          {"tabs", "\t"},
          {"form feeds", "\f"},
          {"control characters each before a tab", Bytes(1, 0x1f, "\t") + "\x7f\t"},
          {"letters each before a tab", Bytes('A', 'Z', "\t")},
          {"bytes 0x80 to 0xff", Bytes(0x80, 0xff)},
          {"bytes 0x01 to 0xff but CR and LF", Bytes(1, 0xff)}};
}

int RunMemoCase(std::size_t length, const std::string& pattern) {
  QTemporaryDir folder;
  const std::string path = folder.path().toStdString() + "/line.csv";
  {
    std::string text(length, ' ');
    for (size_t i = 0; i < length; ++i) text[i] = pattern[i % pattern.size()];
    std::ofstream(path, std::ios::binary) << text;
  }
  LoadServices services(path);
  ProgramWindow program(services);
  auto* memo = program.window.findChild<QPlainTextEdit*>(QStringLiteral("M_Waveform"));
  if (memo == nullptr) return 2;
  program.form.PageControl1.UserShowPage(3);  // the user is on the memo's page
  PaintCounter counter(memo->viewport());
  SecondsToPaint(counter, Now());

  double start = Now();
  program.form.BtnLoad.UserClick();
  std::printf("load %.6f %d %s\n", SecondsToPaint(counter, start),
              program.form.M_Waveform.LineCount(), program.form.ED_Status.Text().c_str());
  std::fflush(stdout);

  memo->setFocus();
  memo->moveCursor(QTextCursor::End);
  QCoreApplication::processEvents();
  // The memo is full: Backspace is the key it takes there, and it lays the line out anew
  // as a typed character does.
  for (int key = 0; key < 3; ++key) {
    start = Now();
    QTest::keyClick(memo, Qt::Key_Backspace);
    std::printf("key %.6f\n", SecondsToPaint(counter, start));
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace korvane::bench
