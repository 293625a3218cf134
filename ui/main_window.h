// SPDX-License-Identifier: MIT
#pragma once

#include <QMainWindow>
#include <QScrollArea>

#include "app/main_form.h"
#include "app/window_layout.h"

namespace korvane {

// The window of the model TForm1: every control at its place, inside a scroll area so that a
// smaller window scrolls instead of moving anything. The form must outlive the window.
class MainWindow : public QMainWindow {
 public:
  explicit MainWindow(TForm1& form);

  static constexpr int kClientWidth = korvane::kClientWidth;
  static constexpr int kClientHeight = korvane::kClientHeight;
  static constexpr int kStatusBarHeight = korvane::kStatusBarHeight;

  QScrollArea* Scroller() const { return scroller_; }

 protected:
  // The user closes the window: OnClose, then the window goes and the program ends.
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  TForm1& form_;
  QScrollArea* scroller_;
  // Whether the first show has put the window in place with its frame.
  bool placed_ = false;
};

}  // namespace korvane
