// SPDX-License-Identifier: MIT
#include "win32/memo_adapter.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include "base/wide_text_win32.h"

namespace korvane::win32 {

namespace {

// Keeps a native multi-line edit control and its model text in step. Draw puts the model's text
// into the control; an EN_CHANGE reaching Command carries the user's text back to the model and
// redraws what the model kept. Both directions depend on a text limit that is refreshed whenever
// the text is redrawn or replaced. A window subclass, installed by the constructor and removed by
// the destructor, handles the Tab key and the context menu.
constexpr UINT_PTR kSubclassId = 1;

HWND CreateMemo(HWND parent, int id) {
  // Made with no size, since the place goes to the base class. Without ES_AUTOHSCROLL long lines
  // wrap; ES_WANTRETURN keeps Enter a line break inside a dialog-style window.
  return CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                         WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | WS_VSCROLL |
                             ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL,
                         0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)),
                         nullptr);
}

// The standard editing entries' command numbers; the added entries follow.
enum : UINT { kUndo = 1, kCut, kCopy, kPaste, kDelete, kSelectAll, kFirstAdded };

}  // namespace

MemoAdapter::MemoAdapter(TMemo& memo, HWND parent, int id, LayoutRect place)
    : Adapter(memo, CreateMemo(parent, id), place), model_(memo) {
  // The subclass holds this object's address, so the adapter must stay where it is until the
  // destructor runs.
  SetWindowSubclass(Handle(), Subclass, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

MemoAdapter::~MemoAdapter() {
  // The control may already be gone with its parent; if it still lives, it must not keep a pointer
  // to a destroyed adapter.
  if (IsWindow(Handle())) RemoveWindowSubclass(Handle(), Subclass, kSubclassId);
}

void MemoAdapter::Draw() {
  ShowText(Handle(), Widen(model_.Text()));
  LimitToCapacity();
}

void MemoAdapter::Command(int code) {
  // Changes the program itself writes are skipped, or they would come back to the model as user
  // edits.
  if (code != EN_CHANGE || ProgramWrite::Active()) return;
  model_.UserSetText(Narrow(WindowText(Handle())));
  Redraw();  // "?" where Latin-1 has no character
}

void MemoAdapter::LimitToCapacity() {
  const auto breaks =
      static_cast<size_t>(std::count(model_.Text().begin(), model_.Text().end(), '\n'));
  // The control counts CR LF as two characters, the model as one. "a", CR LF, "b" fills four
  // places in the control, so one break raises the limit by one.
  SendMessageW(Handle(), EM_SETLIMITTEXT, TMemo::kCapacity + breaks, 0);
}

void MemoAdapter::ReplaceAsUserEdit(const std::string& text) {
  SendMessageW(Handle(), EM_SETLIMITTEXT, 0, 0);  // what the program puts in is not limited
  SendMessageW(Handle(), EM_SETSEL, 0, -1);
  SendMessageW(Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(Widen(text).c_str()));
  // EM_REPLACESEL notifies the parent before it returns, so the breaks are counted only after the
  // replacement.
  LimitToCapacity();
}

void MemoAdapter::ShowMenu(POINT at) {
  DWORD start = 0, end = 0;
  SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  const UINT selected = start != end ? MF_ENABLED : MF_GRAYED;
  const UINT canUndo = SendMessageW(Handle(), EM_CANUNDO, 0, 0) ? MF_ENABLED : MF_GRAYED;
  const UINT canPaste = IsClipboardFormatAvailable(CF_UNICODETEXT) ? MF_ENABLED : MF_GRAYED;
  const UINT hasText = GetWindowTextLengthW(Handle()) > 0 ? MF_ENABLED : MF_GRAYED;
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING | canUndo, kUndo, L"&Undo");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING | selected, kCut, L"Cu&t");
  AppendMenuW(menu, MF_STRING | selected, kCopy, L"&Copy");
  AppendMenuW(menu, MF_STRING | canPaste, kPaste, L"&Paste");
  AppendMenuW(menu, MF_STRING | selected, kDelete, L"&Delete");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING | hasText, kSelectAll, L"Select &All");
  if (!menuEntries.empty()) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  for (size_t i = 0; i < menuEntries.size(); ++i)
    AppendMenuW(menu, MF_STRING, kFirstAdded + i, menuEntries[i].caption.c_str());
  if (at.x == -1 && at.y == -1) {  // from the keyboard: at the caret
    GetCaretPos(&at);
    ClientToScreen(Handle(), &at);
  }
  // TPM_RETURNCMD returns the chosen number instead of posting a command, and 0 when the menu is
  // dismissed.
  const UINT chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x,
                                     at.y, 0, Handle(), nullptr);
  DestroyMenu(menu);
  switch (chosen) {
    case 0:
      break;
    case kUndo:
      SendMessageW(Handle(), EM_UNDO, 0, 0);
      break;
    case kCut:
      SendMessageW(Handle(), WM_CUT, 0, 0);
      break;
    case kCopy:
      SendMessageW(Handle(), WM_COPY, 0, 0);
      break;
    case kPaste:
      SendMessageW(Handle(), WM_PASTE, 0, 0);
      break;
    case kDelete:
      SendMessageW(Handle(), WM_CLEAR, 0, 0);
      break;
    case kSelectAll:
      SendMessageW(Handle(), EM_SETSEL, 0, -1);
      break;
    default:
      // Undoes the numbering above: kFirstAdded is 7, so the second added entry has number 8 and
      // gives index 1.
      if (chosen - kFirstAdded < menuEntries.size()) menuEntries[chosen - kFirstAdded].choose();
  }
}

LRESULT CALLBACK MemoAdapter::Subclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR, DWORD_PTR self) {
  switch (message) {
    case WM_GETDLGCODE: {
      // Tab goes to the next control, as everywhere in the window; Enter stays a line break.
      LRESULT code = DefSubclassProc(hwnd, message, wParam, lParam) & ~DLGC_WANTTAB;
      const auto* msg = reinterpret_cast<const MSG*>(lParam);
      // lParam is null when no particular key is being asked about. Only Tab loses this flag;
      // other keys still reach the control.
      if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_TAB) code &= ~DLGC_WANTMESSAGE;
      return code;
    }
    case WM_CONTEXTMENU:
      reinterpret_cast<MemoAdapter*>(self)->ShowMenu({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    default:
      return DefSubclassProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace korvane::win32
