// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "app/controls.h"
#include "app/window_layout.h"

namespace korvane::win32 {

// Set while the program writes to a control: Win32 answers SetWindowText and its kin with
// the same notifications as a user's edit, and those must not reach the model as user acts.
class ProgramWrite {
 public:
  ProgramWrite() { ++depth_; }
  ~ProgramWrite() { --depth_; }
  ProgramWrite(const ProgramWrite&) = delete;
  ProgramWrite& operator=(const ProgramWrite&) = delete;
  static bool Active() { return depth_ > 0; }

 private:
  static inline int depth_ = 0;
};

// A Win32 structure zeroed, with its size member set.
template <class T>
T Sized() {
  T t{};
  t.cbSize = sizeof t;
  return t;
}

// A pixel length at 96 DPI at another DPI.
inline int Scale(int pixels, int dpi) {
  return MulDiv(pixels, dpi, 96);
}

// The native control of one model control: it draws the control from the model now and
// whenever the program changes it, and hands the user's acts, which reach it as the
// notifications its parent forwards, to the model's user-side entry points. The model
// outlives the adapter, the adapter its window.
class Adapter {
 public:
  Adapter(TControl& control, HWND hwnd, LayoutRect place);
  virtual ~Adapter();
  Adapter(const Adapter&) = delete;
  Adapter& operator=(const Adapter&) = delete;

  HWND Handle() const { return hwnd_; }
  TControl& Control() const { return control_; }
  // The adapter of a window made by one, or nullptr.
  static Adapter* Of(HWND hwnd);

  // Draws the control from the model, as a program change.
  void Redraw();
  // Places the control for the DPI, in the font given.
  virtual void Place(int dpi, HFONT font);

  // What the parent forwards: WM_COMMAND's code, WM_NOTIFY, WM_HSCROLL's request,
  // WM_DRAWITEM, and WM_CTLCOLOR* (a brush, or nullptr for the default).
  virtual void Command(int) {}
  virtual void Notify(const NMHDR&) {}
  virtual void Scroll(int) {}
  virtual void DrawItem(const DRAWITEMSTRUCT&) {}
  virtual HBRUSH Colour(HDC) { return nullptr; }

 protected:
  virtual void Draw() = 0;
  LayoutRect place_;
  int dpi_ = 96;

 private:
  TControl& control_;
  HWND hwnd_;
};

// Forwards a notification that a parent window received to the adapter of the control it
// comes from; true when there was one, result then holding the answer.
bool ForwardToAdapter(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

// The window procedure of a window that only holds controls: it forwards their
// notifications to their adapters.
LRESULT CALLBACK ForwardingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Registers a window class with the button-face background and the arrow cursor; once
// registered, again does nothing.
void RegisterWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC proc,
                         HICON icon = nullptr, HICON smallIcon = nullptr);

// The text of a window.
std::wstring WindowText(HWND hwnd);
// Replaces an edit control's text only when it differs, keeping the selection where it was.
void ShowText(HWND edit, const std::wstring& text);

}  // namespace korvane::win32
