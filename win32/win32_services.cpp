// SPDX-License-Identifier: MIT
#include "win32/win32_services.h"

#include <commdlg.h>

#include <algorithm>

#include "app/handler_dispatch.h"
#include "base/wide_text_win32.h"

namespace korvane::win32 {

namespace {

constexpr wchar_t kTaskClass[] = L"KorvaneTasks";
constexpr UINT kRunTasks = WM_APP + 1;
// The longest file name a dialog returns, in characters: long paths included.
constexpr size_t kLongestName = 32768;

std::wstring WithBackslashes(std::wstring path) {
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return path;
}

}  // namespace

Win32Services::Win32Services(HINSTANCE instance) {
  RegisterWindowClass(instance, kTaskClass, TaskProc);
  // A message-only window: never shown, but its messages are dispatched by every loop.
  tasks_ =
      CreateWindowExW(0, kTaskClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
  SetWindowLongPtrW(tasks_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Win32Services::~Win32Services() {
  DestroyWindow(tasks_);
}

LRESULT CALLBACK Win32Services::TaskProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRunTasks) {
    if (auto* self = reinterpret_cast<Win32Services*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)))
      self->queue_.RunPending();
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void Win32Services::Dispatch(MSG& msg) {
  const HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
  if (root && IsDialogMessageW(root, &msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

int Win32Services::Run(HWND window) {
  // Ends with the window, also when the quit message never comes back here: a control's own
  // modal loop (a scroll bar's while its arrow is held) ends at it and drops it.
  MSG msg{};
  while (IsWindow(window) && GetMessageW(&msg, nullptr, 0, 0) > 0) Dispatch(msg);
  return msg.message == WM_QUIT ? static_cast<int>(msg.wParam) : 0;
}

void Win32Services::ProcessMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // The window has gone: the handler runs to its end, then the main loop ends.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    Dispatch(msg);
  }
}

void Win32Services::Box(const std::string& text, UINT icon) {
  const std::wstring title = Widen(ApplicationTitle(ExecutablePath()));
  MessageBoxW(owner_ && IsWindow(owner_) ? owner_ : nullptr, Widen(text).c_str(), title.c_str(),
              MB_OK | icon | MB_SETFOREGROUND);
}

void Win32Services::ShowMessage(const std::string& text) {
  Box(text, 0);
}

void Win32Services::ShowError(const std::string& text, TextEncoding) {
  // File names cross as Latin-1 both ways (see RunFileDialog), so both encodings read alike.
  Box(text, MB_ICONSTOP);
}

std::wstring Win32Services::DialogFilter(const std::string& filter) {
  std::wstring pairs = Widen(filter);
  std::replace(pairs.begin(), pairs.end(), L'|', L'\0');
  return pairs + std::wstring(2, L'\0');
}

std::optional<std::string> Win32Services::RunFileDialog(const FileDialogRequest& request) {
  std::wstring name = WithBackslashes(Widen(request.fileName));
  name.resize(kLongestName, L'\0');
  const std::wstring filter = DialogFilter(request.filter);
  const std::wstring folder = WithBackslashes(Widen(request.initialDir));
  std::wstring extension = Widen(request.defaultExt);
  if (!extension.empty() && extension.front() == L'.') extension.erase(0, 1);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner_ && IsWindow(owner_) ? owner_ : nullptr;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = name.data();
  dialog.nMaxFile = static_cast<DWORD>(name.size());
  dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  // Saving replaces an existing file without a question (the save keeps the old file until
  // the new one is complete); the open dialog takes a name that does not exist, which the
  // load then reports.
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_LONGNAMES;
  const bool chosen =
      request.kind == FileDialogKind::Save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
  if (!chosen) return std::nullopt;
  name.resize(name.find(L'\0'));
  return Narrow(name);
}

std::string Win32Services::ExecutablePath() {
  std::wstring path(kLongestName, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  // The core splits paths at "/", which Windows takes as well.
  std::replace(path.begin(), path.end(), L'\\', L'/');
  return Narrow(path);
}

void Win32Services::PostToUiThread(std::function<void()> task) {
  queue_.Post(std::move(task));
  PostMessageW(tasks_, kRunTasks, 0, 0);
}

}  // namespace korvane::win32
