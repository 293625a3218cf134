// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "win32/adapter.h"

namespace korvane::win32 {

// The memo: a multi-line edit control, whose lines end in CR LF as the model's do. Tab moves
// on to the next control. Its context menu holds the standard editing entries, then the
// entries added to menuEntries.
class MemoAdapter : public Adapter {
 public:
  MemoAdapter(TMemo& memo, HWND parent, int id, LayoutRect place);
  ~MemoAdapter() override;

  // An entry of the context menu after the editing ones, such as "Preview...".
  struct MenuEntry {
    std::wstring caption;
    std::function<void()> choose;
  };
  std::vector<MenuEntry> menuEntries;

  // Replaces the whole text the way a user's edit does: one step that Undo takes back, and
  // the model's change event.
  void ReplaceAsUserEdit(const std::string& text);
  void Command(int code) override;

 protected:
  void Draw() override;

 private:
  static LRESULT CALLBACK Subclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                   UINT_PTR id, DWORD_PTR self);
  void ShowMenu(POINT at);
  // The control takes what keeps the model within its capacity, a line break counting as one.
  void LimitToCapacity();
  TMemo& model_;
};

}  // namespace korvane::win32
