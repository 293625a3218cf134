// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "app/main_form.h"
#include "win32/control_adapters.h"
#include "win32/memo_adapter.h"

namespace korvane::win32 {

// The window of the model TForm1: every control at its place on a panel that a smaller
// window scrolls instead of moving anything, the status bar along the bottom. Every place,
// size and font scales with the window's DPI; the form must outlive the window.
class MainWindow {
 public:
  MainWindow(TForm1& form, HINSTANCE instance);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  HWND Handle() const { return frame_; }
  // The native control of a model control (the page control and the status bar included);
  // nullptr for one without.
  HWND HandleOf(const TControl& control) const;
  // The memo, whose context menu takes further entries.
  MemoAdapter& Memo() const { return *memo_; }
  int Dpi() const { return dpi_; }
  // Shows the window at its place, moved and if need be sized to fit its monitor's work area.
  void Show();

 private:
  static LRESULT CALLBACK FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK ScrollerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Frame(UINT message, WPARAM wParam, LPARAM lParam);
  // Fonts and every control for the DPI; the window's outer size for its client size at it,
  // its top left corner kept and the whole fitted into the work area.
  void Rescale(int dpi, POINT topLeft);
  // The status bar along the bottom, the scrolled panel above it.
  void Arrange();
  void Scroll(int bar, int request);

  TForm1& form_;
  HWND frame_ = nullptr;
  HWND scroller_ = nullptr;
  HWND panel_ = nullptr;
  std::unique_ptr<PageControlAdapter> pages_;
  std::unique_ptr<StatusBarAdapter> status_;
  struct Placed {
    std::unique_ptr<Adapter> adapter;
    ControlKind kind;
  };
  std::vector<Placed> controls_;
  MemoAdapter* memo_ = nullptr;
  HWND focus_ = nullptr;  // given back when the window is activated again
  int dpi_ = 96;
  HFONT font_ = nullptr, smallFont_ = nullptr, ledFont_ = nullptr, statusFont_ = nullptr;
};

}  // namespace korvane::win32
