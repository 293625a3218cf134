// SPDX-License-Identifier: MIT
#include "tests/ui/window_fixture.h"

#include <QTabWidget>

namespace korvane {

// Sets up what a window test needs: one QApplication shared by the whole process and, for each
// test, a form with a window on it that is shown and active before the test body runs.
QApplication& TestApp() {
  static int argc = 1;
  static char name[] = "korvane-test";
  static char* argv[] = {name, nullptr};
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Never destroyed: at exit Qt's own statics may already be gone.
  static auto* app = new QApplication(argc, argv);
  return *app;
}

WindowTest::WindowTest()
    : form(std::make_unique<TForm1>(services)), window(std::make_unique<MainWindow>(*form)) {
  // Runs after the window is bound to the form and before it is shown, so tests see the state that
  // start-up leaves.
  form->RaiseCreate();
  window->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  window->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
}

WindowTest::~WindowTest() {
  // The window was built on *form, so it has to go first.
  window.reset();
  form.reset();
}

void WindowTest::ShowPage(const TTabSheet& sheet) {
  auto* tabs = Find<QTabWidget>("PageControl1");
  // Relies on the page widget bearing the name of its sheet.
  QWidget* page = Find<QWidget>(sheet.Name().c_str());
  tabs->setCurrentWidget(page);
}

void WindowTest::Focus(QWidget* widget) {
  widget->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(QTest::qWaitFor([&] { return widget->hasFocus(); }, 5000));
}

}  // namespace korvane
