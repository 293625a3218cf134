// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>
#include <QApplication>
#include <QTest>

#include <memory>
#include <ostream>

#include "app/main_form.h"
#include "ui/control_adapters.h"
#include "ui/main_window.h"
#include "ui/qt_services.h"

// Readable failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace korvane {

// The one application object of a window test process; offscreen unless a platform is set.
QApplication& TestApp();

// The program as it stands right after start: form, window, start-up run, window shown.
class WindowTest : public ::testing::Test {
 protected:
  WindowTest();
  ~WindowTest() override;

  // The widget of a model control, found by its name.
  template <class W>
  W* Find(const char* name) {
    W* widget = window->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  // Brings the page of a sheet to the front, as a click on its tab does.
  void ShowPage(const TTabSheet& sheet);
  // Gives the widget the keyboard focus and waits until it has it.
  void Focus(QWidget* widget);

  QApplication& app = TestApp();
  QtServices services;
  std::unique_ptr<TForm1> form;
  std::unique_ptr<MainWindow> window;
};

}  // namespace korvane
