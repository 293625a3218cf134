// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "app/app_services.h"
#include "base/object.h"

namespace korvane {

// A control model holds its state and raises its events through the handler bound to it.
// Program changes never raise the control's own event (the memo's whole-text set excepted);
// they call Observer so that a binding can redraw. User-side entry points (User...) are what
// a binding calls when the user acts; they raise events exactly as the window's rules say.
class TControl : public TObject {
 public:
  explicit TControl(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  std::function<void()> Observer;

 protected:
  void Notify() const;

 private:
  std::string name_;
  bool enabled_ = true;
};

// A control that shows a caption: labels, tab sheets, buttons, check boxes, the LED.
class TCaptionControl : public TControl {
 public:
  TCaptionControl(std::string name, std::string caption)
      : TControl(std::move(name)), caption_(std::move(caption)) {}
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);

 private:
  std::string caption_;
};

class TLabel : public TCaptionControl {
 public:
  using TCaptionControl::TCaptionControl;
};

class TTabSheet : public TCaptionControl {
 public:
  using TCaptionControl::TCaptionControl;
};

class TBevel : public TControl {
 public:
  using TControl::TControl;
};

class TEdit : public TControl {
 public:
  TEdit(std::string name, std::string text, bool readOnly = false)
      : TControl(std::move(name)), text_(std::move(text)), readOnly_(readOnly) {}
  const std::string& Text() const { return text_; }
  void SetText(const std::string& text);
  bool ReadOnly() const { return readOnly_; }
  // Typing: no edit field has a handler, so nothing is raised. A read-only field ignores it.
  void UserSetText(const std::string& text);

 private:
  std::string text_;
  bool readOnly_;
};

class TButton : public TCaptionControl {
 public:
  using TCaptionControl::TCaptionControl;
  std::function<void()> OnClick;
  // A click, Space or Enter; a disabled button raises nothing.
  void UserClick();
};

class TCheckBox : public TCaptionControl {
 public:
  using TCaptionControl::TCaptionControl;
  bool Checked() const { return checked_; }
  void UserSetChecked(bool checked);

 private:
  bool checked_ = false;
};

// The LED indicator: only the program changes Checked; it takes no user input at all.
class TLedCheck : public TCaptionControl {
 public:
  using TCaptionControl::TCaptionControl;
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);

 private:
  bool checked_ = false;
};

// Editable drop-down list with completion.
class TComboBox : public TControl {
 public:
  TComboBox(std::string name, std::vector<std::string> items, int itemIndex);
  const std::vector<std::string>& Items() const { return items_; }
  int ItemIndex() const { return itemIndex_; }
  const std::string& Text() const { return text_; }
  // The text of item i; empty when there is no item i (-1 included).
  std::string ItemText(int i) const;
  // Program change: shows the item's text and raises nothing.
  void SetItemIndex(int i);
  std::function<void()> OnChange;

  // Picking an item from the list: selects it and raises OnChange once.
  void UserPick(int i);
  // Arrow keys: steps through the items; raises OnChange once when the item changes.
  void UserStep(int delta);
  // Typing: typed is what the user has typed so far. Completes to the first item, in list
  // order and without regard to case, that begins with it; OnChange comes once unless that
  // item was already selected. With no such item the text stands as typed, index -1.
  void UserType(const std::string& typed);
  // Any other edit (Backspace, Delete, paste, cut): index -1, OnChange once.
  void UserEdit(const std::string& text);

 private:
  void Raise();
  std::vector<std::string> items_;
  int itemIndex_;
  std::string text_;
};

// Multi-line text whose lines are separated by CR LF.
class TMemo : public TControl {
 public:
  // The most characters the window's memo takes, a line break counting as one. The window
  // lays a line out anew on every keystroke, so this bounds what one keystroke costs; a
  // valid list is under 25 KiB.
  static constexpr std::size_t kCapacity = 64 * 1024;
  TMemo(std::string name, std::string text) : TControl(std::move(name)), text_(std::move(text)) {}
  const std::string& Text() const { return text_; }
  // Whole-text set: the text ends at a zero byte; CR LF, and every other lone CR or LF, become
  // CR LF. Raises OnChange once when the result differs from the current text.
  void SetText(const std::string& text);
  // Empties the text; raises nothing.
  void Clear();
  // Lines without a final empty line: "" has 0, "1\r\n" has 1, "1\r\n\r\n" has 2.
  int LineCount() const;
  // Line i without its line break; empty for an index that has no line.
  std::string Line(int i) const;
  // Every line, as Line gives them.
  std::vector<std::string> Lines() const;
  std::function<void()> OnChange;
  // Every edit by the user (typing, deleting, cutting, pasting, undoing).
  void UserSetText(const std::string& text);

  // The line-break conversion of a whole-text set.
  static std::string NormalizeLineBreaks(const std::string& text);

 private:
  bool Store(const std::string& text);
  void Index() const;
  std::string text_;
  // Start offset of every line, built on first use after a change.
  mutable bool indexed_ = false;
  mutable std::vector<size_t> starts_;
};

class TListBox : public TControl {
 public:
  using TControl::TControl;
  const std::vector<std::string>& Items() const { return items_; }
  // Adds one item at the end, without selecting or scrolling to it.
  void Add(const std::string& item);
  void Clear();

 private:
  std::vector<std::string> items_;
};

class TScrollBar : public TControl {
 public:
  TScrollBar(std::string name, int min, int max, int smallChange, int largeChange)
      : TControl(std::move(name)),
        min_(min),
        max_(max),
        smallChange_(smallChange),
        largeChange_(largeChange) {}
  int Min() const { return min_; }
  int Max() const { return max_; }
  int SmallChange() const { return smallChange_; }
  int LargeChange() const { return largeChange_; }
  int Position() const { return position_; }
  std::function<void()> OnChange;
  // Any gesture of the user ends here with the new position, limited to Min..Max; OnChange
  // comes once when the stored value changes, never otherwise.
  void UserSetPosition(int position);

 private:
  int min_, max_, smallChange_, largeChange_;
  int position_ = 0;
};

class TProgressBar : public TControl {
 public:
  using TControl::TControl;
  int Min() const { return 0; }
  int Max() const { return max_; }
  int Position() const { return position_; }
  void SetMax(int max);
  void SetPosition(int position);

 private:
  int max_ = 100;
  int position_ = 0;
};

class TStatusBar : public TControl {
 public:
  TStatusBar(std::string name, std::array<std::string, 3> panels)
      : TControl(std::move(name)), panels_(std::move(panels)) {}
  // Panels count from 0 (panel 1 of the window is index 0).
  const std::string& PanelText(int i) const { return panels_.at(i); }
  void SetPanelText(int i, const std::string& text);

 private:
  std::array<std::string, 3> panels_;
};

class TPageControl : public TControl {
 public:
  TPageControl(std::string name, std::vector<TTabSheet*> pages, int activePage)
      : TControl(std::move(name)), pages_(std::move(pages)), active_(activePage) {}
  const std::vector<TTabSheet*>& Pages() const { return pages_; }
  int ActivePageIndex() const { return active_; }
  // Program change: brings the page at that place to the front.
  void ShowPage(int place);
  // A click on a tab; no handler runs.
  void UserShowPage(int place);

 private:
  std::vector<TTabSheet*> pages_;
  int active_;
};

// File-open or file-save dialog; it keeps the name last chosen and proposes it next time.
class TFileDialog : public TObject {
 public:
  explicit TFileDialog(FileDialogKind kind) : kind_(kind) {}
  std::string InitialDir, DefaultExt, Filter, FileName;
  // Shows the dialog modally; true when a file was chosen (then FileName holds it).
  bool Execute(AppServices& app);

 private:
  FileDialogKind kind_;
};

}  // namespace korvane
