// SPDX-License-Identifier: MIT
// The program's own entry, run in this process as the shipped program runs it: start-up has
// written the window's values before it is shown, and the toolkit's own command-line options
// change nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <optional>

#include "app/program.h"
#include "base/release.h"
#include "tests/ui/window_fixture.h"

namespace korvane {
namespace {

// What the shown window holds, read once the entry's event loop runs; then it is closed.
struct Seen {
  QString caption, maxFrq, status, panel;
  QSize size;
};
std::optional<Seen> seen;

void ReadTheWindowThenCloseIt() {
  QTimer::singleShot(0, [] {
    QMainWindow* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* main = qobject_cast<QMainWindow*>(w)) window = main;
    if (window == nullptr || !QTest::qWaitForWindowExposed(window)) {
      QApplication::exit(1);
      return;
    }
    auto text = [window](const char* name) {
      return window->findChild<QLineEdit*>(QString::fromLatin1(name))->text();
    };
    seen = Seen{window->windowHandle()->title(), text("ED_Max_Frq"), text("ED_Status"),
                window->findChild<QLabel*>(QStringLiteral("StatusBar1_Panel1"))->text(),
                window->size()};
    window->close();
  });
}
Q_COREAPP_STARTUP_FUNCTION(ReadTheWindowThenCloseIt)

TEST(Program, RunsStartUpAndTakesNoOptionsOfTheToolkit) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  char name[] = "korvane";
  char title[] = "-qwindowtitle", foo[] = "Foo", geometry[] = "-qwindowgeometry",
       size[] = "300x200";
  char* argv[] = {name, title, foo, geometry, size, nullptr};
  ASSERT_EQ(RunProgram(5, argv), 0);
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->maxFrq, "50000.000");
  EXPECT_EQ(seen->status, "OK");
  EXPECT_EQ(seen->panel, "Comport = closed");
  EXPECT_EQ(seen->caption, QStringLiteral("Korvane  |  ") + QLatin1String(kVersion));
  EXPECT_EQ(seen->size, QSize(MainWindow::kClientWidth, MainWindow::kClientHeight));
}

}  // namespace
}  // namespace korvane
