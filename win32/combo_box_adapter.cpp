// SPDX-License-Identifier: MIT
// The combo box adapter. The model does the completion, so every key that would change the
// selection goes to the model: a typed character to UserType, the arrow keys and the wheel
// to UserStep, a pick from the list to UserPick, and any other edit of the text (Backspace,
// Delete, paste, cut, undo) to UserEdit.
#include "win32/control_adapters.h"

#include <commctrl.h>

#include "base/wide_text_win32.h"

namespace korvane::win32 {

namespace {

constexpr UINT_PTR kSubclassId = 1;
// The list's height in items when dropped down.
constexpr int kDroppedItems = 12;

class ComboBoxAdapter : public Adapter {
 public:
  ComboBoxAdapter(TComboBox& box, HWND parent, int id, LayoutRect place)
      : Adapter(
            box,
            CreateWindowExW(0, WC_COMBOBOXW, L"",
                            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | WS_VSCROLL |
                                CBS_DROPDOWN | CBS_AUTOHSCROLL,
                            0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)),
                            nullptr),
            place),
        model_(box) {
    for (const std::string& item : box.Items())
      SendMessageW(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(item).c_str()));
    auto info = Sized<COMBOBOXINFO>();
    GetComboBoxInfo(Handle(), &info);
    edit_ = info.hwndItem;
    SetWindowSubclass(Handle(), Subclass, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
    SetWindowSubclass(edit_, Subclass, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
  }
  ~ComboBoxAdapter() override {
    if (IsWindow(edit_)) RemoveWindowSubclass(edit_, Subclass, kSubclassId);
    if (IsWindow(Handle())) RemoveWindowSubclass(Handle(), Subclass, kSubclassId);
  }

  // The closed box at its place; the list below it when dropped down.
  void Place(int dpi, HFONT font) override {
    dpi_ = dpi;
    SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    const int height = Scale(place_.height, dpi);
    SendMessageW(Handle(), CB_SETITEMHEIGHT, 0, Scale(kItemHeight, dpi));
    SetWindowPos(Handle(), nullptr, Scale(place_.x, dpi), Scale(place_.y, dpi),
                 Scale(place_.width, dpi), height + Scale(kItemHeight * kDroppedItems, dpi),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // The selection field's height sets the closed box's: whatever the frame adds, the box
    // ends as high as its place.
    int field = height - 6;
    for (int tries = 0; tries < 2; ++tries) {
      SendMessageW(Handle(), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
      RECT r;
      GetWindowRect(Handle(), &r);
      field += height - (r.bottom - r.top);
    }
  }

  void Command(int code) override {
    if (ProgramWrite::Active()) return;
    switch (code) {
      case CBN_SELENDOK: {
        const auto picked = static_cast<int>(SendMessageW(Handle(), CB_GETCURSEL, 0, 0));
        if (picked >= 0) model_.UserPick(picked);
        Redraw();
        break;
      }
      case CBN_SELENDCANCEL:
        Redraw();
        break;
      case CBN_EDITCHANGE:
        model_.UserEdit(Narrow(WindowText(edit_)));
        Redraw();
        break;
      default:
        break;
    }
  }

 protected:
  void Draw() override {
    const std::wstring text = Widen(model_.Text());
    int index = model_.ItemIndex();
    if (index < 0)  // the item whose text is shown, so the list shows it as current
      index = static_cast<int>(SendMessageW(Handle(), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                            reinterpret_cast<LPARAM>(text.c_str())));
    if (SendMessageW(Handle(), CB_GETCURSEL, 0, 0) != index)
      SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ShowText(edit_, text);
  }

 private:
  static LRESULT CALLBACK Subclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                   DWORD_PTR self) {
    auto* adapter = reinterpret_cast<ComboBoxAdapter*>(self);
    if (adapter->Key(hwnd, message, wParam)) return 0;
    return DefSubclassProc(hwnd, message, wParam, lParam);
  }

  // True when the model took the key or the wheel's turn.
  bool Key(HWND hwnd, UINT message, WPARAM wParam) {
    const bool dropped = SendMessageW(Handle(), CB_GETDROPPEDSTATE, 0, 0) != 0;
    const bool modified = GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0;
    if (message == WM_MOUSEWHEEL && hwnd == Handle() && !dropped) {
      const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
      if (delta != 0) model_.UserStep(delta > 0 ? -1 : 1);
      return true;
    }
    if (hwnd != edit_ || dropped || modified) return false;
    if (message == WM_KEYDOWN) {
      switch (wParam) {
        case VK_UP:
        case VK_PRIOR:
          model_.UserStep(-1);
          return true;
        case VK_DOWN:
        case VK_NEXT:
          model_.UserStep(1);
          return true;
        default:
          return false;
      }
    }
    if (message == WM_CHAR && wParam >= 32 && wParam != 127) {
      Type(static_cast<wchar_t>(wParam));
      return true;
    }
    return false;
  }

  // The typed character replaces the selection; the model completes what now stands, and
  // the completed rest is selected, so the next character replaces it.
  void Type(wchar_t character) {
    const std::wstring before = WindowText(edit_);
    DWORD start = 0, end = 0;
    SendMessageW(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    const std::wstring typed = before.substr(0, start) + character + before.substr(end);
    model_.UserType(Narrow(typed));
    const auto shown = static_cast<DWORD>(GetWindowTextLengthW(edit_));
    const auto length = static_cast<DWORD>(typed.size());
    if (model_.ItemIndex() >= 0 && shown > length) {
      SendMessageW(edit_, EM_SETSEL, length, shown);
    } else {
      const DWORD caret = std::min(start + 1, shown);
      SendMessageW(edit_, EM_SETSEL, caret, caret);
    }
  }

  TComboBox& model_;
  HWND edit_ = nullptr;
};

}  // namespace

std::unique_ptr<Adapter> MakeComboBox(TComboBox& box, HWND parent, int id, LayoutRect place) {
  auto adapter = std::make_unique<ComboBoxAdapter>(box, parent, id, place);
  adapter->Redraw();
  return adapter;
}

}  // namespace korvane::win32
