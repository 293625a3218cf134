// SPDX-License-Identifier: MIT
#include "win32/adapter.h"

#include <algorithm>

namespace korvane::win32 {

namespace {

// Ties native controls to the model controls they show. Each Adapter stores its pointer as a
// property of its window, so a parent's procedure can find it from the handle in a notification.
// Model changes arrive through the control's Observer and end in Redraw; user acts arrive through
// ForwardToAdapter and go to the virtual handlers.
constexpr wchar_t kAdapterProperty[] = L"korvane.adapter";

}  // namespace

Adapter::Adapter(TControl& control, HWND hwnd, LayoutRect place)
    : place_(place), control_(control), hwnd_(hwnd) {
  SetPropW(hwnd_, kAdapterProperty, this);
  control_.Observer = [this] { Redraw(); };
}

Adapter::~Adapter() {
  // The observer captures this, so it must be cleared before the adapter is gone.
  control_.Observer = nullptr;
  if (IsWindow(hwnd_)) RemovePropW(hwnd_, kAdapterProperty);
}

Adapter* Adapter::Of(HWND hwnd) {
  return hwnd ? static_cast<Adapter*>(GetPropW(hwnd, kAdapterProperty)) : nullptr;
}

void Adapter::Redraw() {
  // Covers EnableWindow and Draw, so notifications sent while they run can be told from the user's
  // acts.
  const ProgramWrite writing;
  EnableWindow(hwnd_, control_.Enabled());
  Draw();
}

void Adapter::Place(int dpi, HFONT font) {
  dpi_ = dpi;
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // place_ is in 96 DPI pixels: a width of 100 becomes 150 at 144 DPI.
  SetWindowPos(hwnd_, nullptr, Scale(place_.x, dpi), Scale(place_.y, dpi), Scale(place_.width, dpi),
               Scale(place_.height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
}

bool ForwardToAdapter(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  Adapter* adapter = nullptr;
  switch (message) {
    case WM_COMMAND:
      // A menu or accelerator command has no control handle, so no adapter is found and the
      // message counts as unhandled.
      if ((adapter = Adapter::Of(reinterpret_cast<HWND>(lParam)))) adapter->Command(HIWORD(wParam));
      result = 0;
      return adapter != nullptr;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if ((adapter = Adapter::Of(header->hwndFrom))) adapter->Notify(*header);
      result = 0;
      return adapter != nullptr;
    }
    case WM_HSCROLL:
      if ((adapter = Adapter::Of(reinterpret_cast<HWND>(lParam)))) adapter->Scroll(LOWORD(wParam));
      result = 0;
      return adapter != nullptr;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if ((adapter = Adapter::Of(item->hwndItem))) adapter->DrawItem(*item);
      result = TRUE;
      return adapter != nullptr;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
      if ((adapter = Adapter::Of(reinterpret_cast<HWND>(lParam))) == nullptr) return false;
      // Without a brush the message is reported as unhandled, so the default procedure picks the
      // colours.
      if (HBRUSH brush = adapter->Colour(reinterpret_cast<HDC>(wParam))) {
        result = reinterpret_cast<LRESULT>(brush);
        return true;
      }
      return false;
    default:
      return false;
  }
}

LRESULT CALLBACK ForwardingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (ForwardToAdapter(message, wParam, lParam, result)) return result;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void RegisterWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC proc, HICON icon,
                         HICON smallIcon) {
  auto c = Sized<WNDCLASSEXW>();
  c.lpfnWndProc = proc;
  c.hInstance = instance;
  c.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // Windows expects a system colour used as a class brush to be given as its index plus one.
  c.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  c.lpszClassName = name;
  c.hIcon = icon;
  c.hIconSm = smallIcon;
  RegisterClassExW(&c);
}

std::wstring WindowText(HWND hwnd) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  // The reported length can exceed the real one, so the text is cut to the characters copied.
  text.resize(
      static_cast<size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

void ShowText(HWND edit, const std::wstring& text) {
  if (WindowText(edit) == text) return;
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  SetWindowTextW(edit, text.c_str());
  const auto length = static_cast<DWORD>(text.size());
  // Limits the old selection to the new text: 8 to 10 in a text of 5 becomes 5 to 5.
  SendMessageW(edit, EM_SETSEL, std::min(start, length), std::min(end, length));
}

}  // namespace korvane::win32
