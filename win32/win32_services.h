// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include "app/app_services.h"
#include "base/task_queue.h"
#include "win32/adapter.h"

namespace korvane::win32 {

// The application services on Win32. Posted tasks wait in a queue, and a message to a window
// of their own wakes the thread for them, so they run in every message loop of the thread:
// the program's own passes and the modal loops of boxes, dialogs and menus alike.
class Win32Services : public AppServices {
 public:
  explicit Win32Services(HINSTANCE instance);
  ~Win32Services() override;
  Win32Services(const Win32Services&) = delete;
  Win32Services& operator=(const Win32Services&) = delete;

  // The window that boxes and dialogs belong to, disabled while they are open.
  void SetOwner(HWND owner) { owner_ = owner; }
  // The main loop: until the window has gone; returns the exit status.
  int Run(HWND window);

  void ProcessMessages() override;
  void ShowMessage(const std::string& text) override;
  void ShowError(const std::string& text, TextEncoding encoding) override;
  std::optional<std::string> RunFileDialog(const FileDialogRequest& request) override;
  std::string ExecutablePath() override;
  void PostToUiThread(std::function<void()> task) override;

  // "Description (*.a)|*.a|..." as the file dialogs' filter: pairs ended by zeros.
  static std::wstring DialogFilter(const std::string& filter);

 private:
  static LRESULT CALLBACK TaskProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // Hands one message to its window, through the dialog keys (Tab, Enter, ...) of its window.
  static void Dispatch(MSG& msg);
  void Box(const std::string& text, UINT icon);
  HWND tasks_ = nullptr;
  HWND owner_ = nullptr;
  TaskQueue queue_;
};

}  // namespace korvane::win32
