// SPDX-License-Identifier: MIT
#include "win32/main_window.h"

#include <commctrl.h>

#include <algorithm>
#include <set>
#include <string>

#include "app/window_layout.h"
#include "base/release.h"
#include "base/wide_text_win32.h"
#include "win32/accessibility.h"
#include "win32/resources.h"
#include "win32/waveform_menu.h"

namespace korvane::win32 {

namespace {

constexpr wchar_t kFrameClass[] = L"Korvane";
constexpr wchar_t kScrollerClass[] = L"KorvaneScroller";
constexpr wchar_t kPanelClass[] = L"KorvanePanel";
constexpr DWORD kFrameStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
// What a click on a scroll bar's arrow scrolls the panel by, at 96 DPI.
constexpr int kScrollLine = 16;

HICON Icon(HINSTANCE instance, int metric) {
  const int side = GetSystemMetrics(metric);
  return static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON, side, side, 0));
}

// The window's font where the system has it, else what the system puts in its place.
HFONT MakeFont(const wchar_t* family, int pixels, int dpi) {
  return CreateFontW(-Scale(pixels, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_SWISS, family);
}

HFONT StatusFont(int dpi) {
  auto metrics = Sized<NONCLIENTMETRICSW>();
  SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0,
                             static_cast<UINT>(dpi));
  return CreateFontIndirectW(&metrics.lfStatusFont);
}

// A sheet's controls in the order they are made, which is Win32's z-order from the top and
// its focus order: the focusable ones in their tab order, each right after the label that
// names it (so the label names it for the accessibility tools too), then the rest, the bevel
// last, under the controls it overlaps.
std::vector<const ControlLayout*> CreationOrder(const std::vector<ControlLayout>& layout,
                                                const TTabSheet* sheet) {
  std::vector<const ControlLayout*> focusable, order;
  std::set<const TControl*> naming;
  for (const ControlLayout& entry : layout) {
    if (entry.sheet != sheet || entry.tabOrder < 0) continue;
    focusable.push_back(&entry);
    if (entry.label) naming.insert(entry.label);
  }
  std::stable_sort(focusable.begin(), focusable.end(),
                   [](const auto* a, const auto* b) { return a->tabOrder < b->tabOrder; });
  for (const ControlLayout* entry : focusable) {
    if (entry->label) order.push_back(LayoutOf(layout, *entry->label));
    order.push_back(entry);
  }
  for (const ControlLayout& entry : layout)
    if (entry.sheet == sheet && entry.tabOrder < 0 && !naming.count(entry.control) &&
        entry.kind != ControlKind::Bevel)
      order.push_back(&entry);
  for (const ControlLayout& entry : layout)
    if (entry.sheet == sheet && entry.kind == ControlKind::Bevel) order.push_back(&entry);
  return order;
}

// The name of a control for the accessibility tools; the LED also tells its state.
void Name(const Adapter& adapter, const ControlLayout& entry) {
  if (entry.accessibleName.empty()) return;
  AccessibleFacts facts{Widen(entry.accessibleName), nullptr, nullptr};
  if (entry.kind == ControlKind::Led) {
    const auto& led = static_cast<const TLedCheck&>(*entry.control);
    facts.checked = [&led] { return led.Checked(); };
    facts.value = [&led] { return Widen(LampStateText(led.Checked())); };
  }
  if (entry.kind == ControlKind::ComboBox) {  // its edit field is what takes the focus
    COMBOBOXINFO info = Sized<COMBOBOXINFO>();
    GetComboBoxInfo(adapter.Handle(), &info);
    GiveAccessibleFacts(info.hwndItem, facts);
  }
  GiveAccessibleFacts(adapter.Handle(), std::move(facts));
}

}  // namespace

MainWindow::MainWindow(TForm1& form, HINSTANCE instance) : form_(form) {
  RegisterWindowClass(instance, kFrameClass, FrameProc, Icon(instance, SM_CXICON),
                      Icon(instance, SM_CXSMICON));
  RegisterWindowClass(instance, kScrollerClass, ScrollerProc);
  RegisterWindowClass(instance, kPanelClass, ForwardingProc);
  const std::wstring caption = L"Korvane  |  " + Widen(kVersion);
  frame_ =
      CreateWindowExW(WS_EX_CONTROLPARENT, kFrameClass, caption.c_str(), kFrameStyle, kWindowLeft,
                      kWindowTop, kClientWidth, kClientHeight, nullptr, nullptr, instance, this);
  scroller_ = CreateWindowExW(WS_EX_CONTROLPARENT, kScrollerClass, L"",
                              WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_HSCROLL | WS_VSCROLL, 0,
                              0, 0, 0, frame_, nullptr, instance, this);
  panel_ = CreateWindowExW(WS_EX_CONTROLPARENT, kPanelClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                           scroller_, nullptr, instance, nullptr);

  pages_ = std::make_unique<PageControlAdapter>(form.PageControl1, panel_, instance);
  const std::vector<ControlLayout> layout = WindowLayout(form);
  int id = 100;
  const auto make = [&](const ControlLayout& entry, HWND parent) {
    controls_.push_back({MakeAdapter(entry, parent, id++), entry.kind});
    Name(*controls_.back().adapter, entry);
    if (entry.kind == ControlKind::Memo)
      memo_ = static_cast<MemoAdapter*>(controls_.back().adapter.get());
  };
  for (TTabSheet* sheet : form.PageControl1.Pages())
    for (const ControlLayout* entry : CreationOrder(layout, sheet))
      make(*entry, pages_->PageOf(*sheet));
  // On the panel above the tab row, so it shows on every page.
  for (const ControlLayout* entry : CreationOrder(layout, nullptr)) make(*entry, panel_);
  AddWaveformMenu(*memo_, form);
  // Under the pages and the LED, so it is last in the focus order: from a sheet's last
  // control Tab goes to the tabs, then to the sheet's first control.
  SetWindowPos(pages_->Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  GiveAccessibleFacts(pages_->Handle(), {Widen(kPagesAccessibleName), nullptr, nullptr});
  status_ = std::make_unique<StatusBarAdapter>(form.StatusBar1, frame_);

  RECT place;
  GetWindowRect(frame_, &place);
  Rescale(static_cast<int>(GetDpiForWindow(frame_)), {place.left, place.top});
}

MainWindow::~MainWindow() {
  controls_.clear();
  status_.reset();
  pages_.reset();
  if (IsWindow(frame_)) {
    SetWindowLongPtrW(frame_, GWLP_USERDATA, 0);
    DestroyWindow(frame_);
  }
  for (HFONT font : {font_, smallFont_, ledFont_, statusFont_}) DeleteObject(font);
}

HWND MainWindow::HandleOf(const TControl& control) const {
  if (&control == &form_.PageControl1) return pages_->Handle();
  if (&control == &form_.StatusBar1) return status_->Handle();
  for (const Placed& placed : controls_)
    if (&placed.adapter->Control() == &control) return placed.adapter->Handle();
  return nullptr;
}

void MainWindow::Show() {
  ShowWindow(frame_, SW_SHOWNORMAL);
  UpdateWindow(frame_);
  SetFocus(GetNextDlgTabItem(frame_, nullptr, FALSE));
}

void MainWindow::Rescale(int dpi, POINT topLeft) {
  dpi_ = dpi;
  for (HFONT font : {font_, smallFont_, ledFont_, statusFont_}) DeleteObject(font);
  font_ = MakeFont(L"MS Sans Serif", kFontPixels, dpi);
  smallFont_ = MakeFont(L"MS Sans Serif", kSmallFontPixels, dpi);
  ledFont_ = MakeFont(L"Arial", kSmallFontPixels, dpi);
  statusFont_ = StatusFont(dpi);
  SetWindowPos(panel_, nullptr, 0, 0, Scale(kClientWidth, dpi),
               Scale(kClientHeight - kStatusBarHeight, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
  pages_->Place(dpi, font_);
  for (const Placed& placed : controls_) {
    const HFONT font = placed.kind == ControlKind::SmallLabel ? smallFont_
                       : placed.kind == ControlKind::Led      ? ledFont_
                                                              : font_;
    placed.adapter->Place(dpi, font);
  }

  // The frame's own metrics: those of the system at this DPI, corrected by what the window
  // really has (they differ under wine).
  const SIZE client{Scale(kClientWidth, dpi), Scale(kClientHeight, dpi)};
  RECT outer{0, 0, client.cx, client.cy};
  AdjustWindowRectExForDpi(&outer, kFrameStyle, FALSE, WS_EX_CONTROLPARENT, static_cast<UINT>(dpi));
  SIZE size{outer.right - outer.left, outer.bottom - outer.top};
  for (int round = 0; round < 2; ++round) {
    MONITORINFO monitor = Sized<MONITORINFO>();
    GetMonitorInfoW(MonitorFromPoint(topLeft, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    const LayoutRect fitted =
        FitToWorkArea({topLeft.x, topLeft.y, size.cx, size.cy},
                      {work.left, work.top, work.right - work.left, work.bottom - work.top});
    SetWindowPos(frame_, nullptr, fitted.x, fitted.y, fitted.width, fitted.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    RECT now;
    GetClientRect(frame_, &now);
    if (fitted.width != size.cx || fitted.height != size.cy ||
        (now.right == client.cx && now.bottom == client.cy))
      break;  // sized to fit the work area, or right
    size.cx += client.cx - now.right;
    size.cy += client.cy - now.bottom;
  }
  Arrange();
}

void MainWindow::Arrange() {
  if (!status_) return;
  status_->Place(dpi_, statusFont_);
  RECT client;
  GetClientRect(frame_, &client);
  SetWindowPos(scroller_, nullptr, 0, 0, client.right,
               std::max(0L, client.bottom - status_->Height()), SWP_NOZORDER | SWP_NOACTIVATE);
  // Scroll bars where the panel does not fit; showing one narrows the room for the other.
  RECT outer;
  GetWindowRect(scroller_, &outer);
  const int extent[] = {Scale(kClientWidth, dpi_), Scale(kClientHeight - kStatusBarHeight, dpi_)};
  int room[] = {outer.right - outer.left, outer.bottom - outer.top};
  const int thickness[] = {GetSystemMetricsForDpi(SM_CXVSCROLL, static_cast<UINT>(dpi_)),
                           GetSystemMetricsForDpi(SM_CYHSCROLL, static_cast<UINT>(dpi_))};
  bool shown[] = {false, false};
  for (int round = 0; round < 2; ++round)
    for (int bar : {SB_HORZ, SB_VERT}) {
      if (shown[bar] || extent[bar] <= room[bar]) continue;
      shown[bar] = true;
      room[1 - bar] -= thickness[1 - bar];  // a horizontal bar takes height, a vertical width
    }
  for (int bar : {SB_HORZ, SB_VERT}) {
    auto info = Sized<SCROLLINFO>();
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMax = extent[bar] - 1;
    info.nPage = static_cast<UINT>(std::max(0, room[bar]));
    SetScrollInfo(scroller_, bar, &info, TRUE);
  }
  Scroll(SB_HORZ, -1);
}

// Scrolls one of the panel's bars by a request of WM_HSCROLL or WM_VSCROLL (-1: none, the
// panel only follows the bars' positions).
void MainWindow::Scroll(int bar, int request) {
  auto info = Sized<SCROLLINFO>();
  info.fMask = SIF_ALL;
  GetScrollInfo(scroller_, bar, &info);
  int position = info.nPos;
  const int line = Scale(kScrollLine, dpi_);
  switch (request) {
    case SB_LINEUP:
      position -= line;
      break;
    case SB_LINEDOWN:
      position += line;
      break;
    case SB_PAGEUP:
      position -= static_cast<int>(info.nPage);
      break;
    case SB_PAGEDOWN:
      position += static_cast<int>(info.nPage);
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      position = info.nTrackPos;
      break;
    case SB_TOP:
      position = info.nMin;
      break;
    case SB_BOTTOM:
      position = info.nMax;
      break;
    default:
      break;
  }
  info.fMask = SIF_POS;
  info.nPos = position;
  SetScrollInfo(scroller_, bar, &info, TRUE);
  const int x = GetScrollPos(scroller_, SB_HORZ);
  const int y = GetScrollPos(scroller_, SB_VERT);
  SetWindowPos(panel_, nullptr, -x, -y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK MainWindow::FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->frame_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
  return self->Frame(message, wParam, lParam);
}

LRESULT MainWindow::Frame(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // Enter on a focused button comes here, to the window that runs the dialog keys.
  if (ForwardToAdapter(message, wParam, lParam, result)) return result;
  switch (message) {
    case WM_SIZE:
      Arrange();
      return 0;
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      Rescale(HIWORD(wParam), {suggested->left, suggested->top});
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        if (HWND focus = GetFocus(); focus && IsChild(frame_, focus)) focus_ = focus;
      } else if (focus_ && IsWindow(focus_)) {
        SetFocus(focus_);
        return 0;
      }
      break;
    case WM_CLOSE:
      // The user closes the window: OnClose, then the window goes and the program ends.
      form_.RaiseClose();
      DestroyWindow(frame_);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(frame_, message, wParam, lParam);
}

LRESULT CALLBACK MainWindow::ScrollerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE)
    SetWindowLongPtrW(
        hwnd, GWLP_USERDATA,
        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self && (message == WM_HSCROLL || message == WM_VSCROLL) && lParam == 0) {
    self->Scroll(message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam));
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace korvane::win32
