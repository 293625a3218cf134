// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "win32/adapter.h"

namespace korvane::win32 {

// The native control of one layout entry as a child of parent, drawn from the model; the
// main window places it.
std::unique_ptr<Adapter> MakeAdapter(const ControlLayout& entry, HWND parent, int id);
// The combo box, in its own file.
std::unique_ptr<Adapter> MakeComboBox(TComboBox& box, HWND parent, int id, LayoutRect place);

// The tab control: one tab per sheet, in the model's page order, and one page window per
// sheet that holds the sheet's controls; only the active page is shown.
class PageControlAdapter : public Adapter {
 public:
  PageControlAdapter(TPageControl& pages, HWND parent, HINSTANCE instance);
  // The page window of the sheet at that place.
  HWND Page(int place) const { return pages_.at(static_cast<size_t>(place)); }
  HWND PageOf(const TTabSheet& sheet) const;
  void Place(int dpi, HFONT font) override;
  void Notify(const NMHDR& header) override;

 protected:
  void Draw() override;

 private:
  TPageControl& model_;
  std::vector<HWND> pages_;
};

// The status bar: three panels of 150, 200 and the rest, text centred, with a size grip.
class StatusBarAdapter : public Adapter {
 public:
  StatusBarAdapter(TStatusBar& bar, HWND parent);
  void Place(int dpi, HFONT font) override;
  // Its height at the current DPI.
  int Height() const;

 protected:
  void Draw() override;

 private:
  TStatusBar& model_;
};

}  // namespace korvane::win32
