// SPDX-License-Identifier: MIT
#include "app/controls.h"

#include <algorithm>

namespace korvane {

// Setters and user actions on the control models store the new value first and call Observer
// afterwards, so a binding that redraws reads the new state. Where a user action has an OnChange
// handler, it runs last, after the redraw. Typing into an edit field and ticking a check box are
// stored without calling Observer. The memo passes new text through one conversion and finds its
// lines through an index that is rebuilt on demand.
void TControl::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Notify();
}

void TControl::Notify() const {
  if (Observer) Observer();
}

void TCaptionControl::SetCaption(const std::string& caption) {
  caption_ = caption;
  Notify();
}

void TEdit::SetText(const std::string& text) {
  text_ = text;
  Notify();
}

void TEdit::UserSetText(const std::string& text) {
  if (!readOnly_ && Enabled()) text_ = text;
}

void TButton::UserClick() {
  if (Enabled() && OnClick) OnClick();
}

void TCheckBox::UserSetChecked(bool checked) {
  if (Enabled()) checked_ = checked;
}

void TLedCheck::SetChecked(bool checked) {
  checked_ = checked;
  Notify();
}

// ItemText reads items_, so items_ must stay declared before text_: members are initialised in
// declaration order. An index of -1 starts with empty text.
TComboBox::TComboBox(std::string name, std::vector<std::string> items, int itemIndex)
    : TControl(std::move(name)),
      items_(std::move(items)),
      itemIndex_(itemIndex),
      text_(ItemText(itemIndex)) {}

std::string TComboBox::ItemText(int i) const {
  return i >= 0 && i < static_cast<int>(items_.size()) ? items_[i] : std::string();
}

void TComboBox::SetItemIndex(int i) {
  // -1 is accepted and empties the text. When the index is already -1 the call returns early, so
  // text the user typed freely stays.
  if (i == itemIndex_ || i < -1 || i >= static_cast<int>(items_.size())) return;
  itemIndex_ = i;
  text_ = ItemText(i);
  Notify();
}

void TComboBox::Raise() {
  Notify();
  if (OnChange) OnChange();
}

// Picking the item that is already selected still raises OnChange; UserStep makes its own
// comparison before it calls this.
void TComboBox::UserPick(int i) {
  if (!Enabled() || i < 0 || i >= static_cast<int>(items_.size())) return;
  itemIndex_ = i;
  text_ = items_[i];
  Raise();
}

void TComboBox::UserStep(int delta) {
  if (!Enabled() || items_.empty()) return;
  const int last = static_cast<int>(items_.size()) - 1;
  // With nothing selected, a step in either direction goes to item 0. Otherwise the ends hold:
  // with 4 items, +1 from index 3 stays at 3 and raises nothing.
  const int next = itemIndex_ < 0 ? 0 : std::clamp(itemIndex_ + delta, 0, last);
  if (next != itemIndex_) UserPick(next);
}

namespace {

bool BeginsWithIgnoringCase(const std::string& text, const std::string& prefix) {
  if (prefix.size() > text.size()) return false;
  // Folds ASCII letters only, so the result does not depend on the locale.
  auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
  for (size_t i = 0; i < prefix.size(); ++i)
    if (lower(static_cast<unsigned char>(text[i])) != lower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

}  // namespace

void TComboBox::UserType(const std::string& typed) {
  if (!Enabled()) return;
  // Empty text is a prefix of every item and would select the first one, so it is treated as a
  // plain edit.
  const auto found = typed.empty()
                         ? items_.end()
                         : std::find_if(items_.begin(), items_.end(), [&](const std::string& item) {
                             return BeginsWithIgnoringCase(item, typed);
                           });
  if (found == items_.end()) {
    UserEdit(typed);
    return;
  }
  const int i = static_cast<int>(found - items_.begin());
  const bool changed = i != itemIndex_;
  itemIndex_ = i;
  text_ = *found;
  if (changed) {
    Raise();
  } else {
    // The selection is the same, but the typed prefix must still be replaced on screen by the full
    // item text.
    Notify();
  }
}

void TComboBox::UserEdit(const std::string& text) {
  if (!Enabled()) return;
  itemIndex_ = -1;
  text_ = text;
  Raise();
}

// Turns "a\rb\n\r\nc" into "a\r\nb\r\n\r\nc": a CR directly followed by LF is consumed as one
// break, so existing pairs are not doubled.
std::string TMemo::NormalizeLineBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      out += "\r\n";
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += c;
    }
  }
  return out;
}

bool TMemo::Store(const std::string& text) {
  std::string normal = NormalizeLineBreaks(text);
  // Compared after conversion, so text that differs only in its style of line break counts as
  // unchanged.
  if (normal == text_) return false;
  text_ = std::move(normal);
  // Must precede Notify: an observer may ask for lines at once and would otherwise get offsets
  // into the old text.
  indexed_ = false;
  Notify();
  return true;
}

void TMemo::SetText(const std::string& text) {
  if (Store(text) && OnChange) OnChange();
}

void TMemo::UserSetText(const std::string& text) {
  if (Enabled()) SetText(text);
}

void TMemo::Clear() {
  if (text_.empty()) return;
  text_.clear();
  indexed_ = false;
  Notify();
}

// Splits at CR LF only. Store guarantees that form, but the constructor takes its text as given,
// so that text must already use it. "1\r\n\r\n" gives starts 0 and 3; the scan then reaches the
// end at 5 and adds no further line.
void TMemo::Index() const {
  if (indexed_) return;
  starts_.clear();
  for (size_t pos = 0; pos < text_.size();) {
    starts_.push_back(pos);
    const size_t br = text_.find("\r\n", pos);
    if (br == std::string::npos) break;
    pos = br + 2;
  }
  indexed_ = true;
}

int TMemo::LineCount() const {
  Index();
  return static_cast<int>(starts_.size());
}

std::string TMemo::Line(int i) const {
  Index();
  if (i < 0 || i >= static_cast<int>(starts_.size())) return std::string();
  const size_t start = starts_[i];
  const size_t br = text_.find("\r\n", start);
  return text_.substr(start, br == std::string::npos ? std::string::npos : br - start);
}

std::vector<std::string> TMemo::Lines() const {
  const int n = LineCount();
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) lines.push_back(Line(i));
  return lines;
}

void TListBox::Add(const std::string& item) {
  items_.push_back(item);
  Notify();
}

void TListBox::Clear() {
  items_.clear();
  Notify();
}

void TScrollBar::UserSetPosition(int position) {
  if (!Enabled()) return;
  // Limited before the comparison, so pushing past an end already reached raises nothing.
  const int next = std::clamp(position, min_, max_);
  if (next == position_) return;
  position_ = next;
  Notify();
  if (OnChange) OnChange();
}

// The position always lies within the range: a lower maximum takes the position with it.
void TProgressBar::SetMax(int max) {
  max_ = std::max(Min(), max);
  position_ = std::min(position_, max_);
  Notify();
}

void TProgressBar::SetPosition(int position) {
  position_ = std::clamp(position, Min(), max_);
  Notify();
}

void TStatusBar::SetPanelText(int i, const std::string& text) {
  // at() throws std::out_of_range for an index outside 0 to 2; a negative one converts to a huge
  // unsigned value and throws too.
  panels_.at(i) = text;
  Notify();
}

void TPageControl::ShowPage(int place) {
  if (place < 0 || place >= static_cast<int>(pages_.size())) return;
  active_ = place;
  Notify();
}

void TPageControl::UserShowPage(int place) {
  ShowPage(place);
}

bool TFileDialog::Execute(AppServices& app) {
  FileDialogRequest request{kind_, InitialDir, DefaultExt, Filter, FileName};
  const auto chosen = app.RunFileDialog(request);
  // Cancelling leaves FileName as it was, so the next call proposes the same name.
  if (!chosen) return false;
  FileName = *chosen;
  return true;
}

}  // namespace korvane
