// SPDX-License-Identifier: MIT
#include "win32/waveform_preview.h"

#include <commctrl.h>

#include <string>

#include "base/wide_text_win32.h"
#include "waveform/waveform_plot.h"
#include "win32/waveform_plot.h"

namespace korvane::win32 {

namespace {

// Keeps a modeless window with a plot and a summary line in step with a form's list.
// ShowWaveformPreview finds the window through a property of its owner, or creates it with the
// form as creation parameter. Showing it runs Refresh and starts a timer that repeats it until the
// window is hidden. Refresh compares the form with the copies in Preview and builds new plot data
// only on a difference. Closing merely hides the window; its Preview is freed at WM_NCDESTROY.
constexpr wchar_t kClass[] = L"KorvaneWaveformPreview";
constexpr wchar_t kProperty[] = L"KorvaneWaveformPreview";
// Sizes at 96 DPI, scaled where they are used: at 144 DPI the width of 640 becomes 960.
constexpr int kWidth = 640, kHeight = 360, kSummaryHeight = 22, kPad = 6;
constexpr UINT_PTR kTimer = 1;

struct Preview {
  const TForm1& form;
  HFONT font = nullptr;
  // What was drawn last, so an unchanged list is not read again.
  std::string text = {}, status = {};
  int waveBits = 0;
  // False until the first Refresh, which must fill the window even when the list and status are
  // empty and equal the initial copies.
  bool drawn = false;
};

Preview& PreviewOf(HWND window) {
  return *reinterpret_cast<Preview*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void Refresh(HWND window) {
  Preview& p = PreviewOf(window);
  const TForm1& form = p.form;
  if (p.drawn && form.M_Waveform.Text() == p.text && form.ED_Status.Text() == p.status &&
      form.WaveBits == p.waveBits)
    return;
  p.drawn = true;
  p.text = form.M_Waveform.Text();
  p.status = form.ED_Status.Text();
  p.waveBits = form.WaveBits;
  PlotData data = PlotOfList(form);
  // The summary reads the data, so it has to come before the move into the plot below.
  SetDlgItemTextW(window, kPreviewSummaryId, Widen(PlotSummary(data, p.status)).c_str());
  SetPlotData(GetDlgItem(window, kPreviewPlotId), std::move(data));
}

void Arrange(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  const int dpi = static_cast<int>(GetDpiForWindow(window));
  // For a client area of 600 × 400 at 96 DPI the plot gets 588 × 366 at (6, 6) and ends at 372;
  // the summary starts at 378 and is 16 high, which leaves 6 above and below it.
  const int summary = MulDiv(kSummaryHeight, dpi, 96), pad = MulDiv(kPad, dpi, 96);
  MoveWindow(GetDlgItem(window, kPreviewPlotId), pad, pad, client.right - 2 * pad,
             client.bottom - summary - 2 * pad, TRUE);
  MoveWindow(GetDlgItem(window, kPreviewSummaryId), pad, client.bottom - summary,
             client.right - 2 * pad, summary - pad, TRUE);
}

// The message font of the system at the window's DPI.
HFONT FontFor(HWND window) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  const UINT dpi = GetDpiForWindow(window);
  SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi);
  return CreateFontIndirectW(&metrics.lfMessageFont);
}

void SetFonts(HWND window) {
  Preview& p = PreviewOf(window);
  HFONT old = p.font;
  p.font = FontFor(window);
  for (const int id : {kPreviewPlotId, kPreviewSummaryId})
    SendMessageW(GetDlgItem(window, id), WM_SETFONT, reinterpret_cast<WPARAM>(p.font), TRUE);
  // Deleted only after both children have the new font, because WM_SETFONT hands over a handle and
  // not a copy.
  if (old) DeleteObject(old);
}

LRESULT CALLBACK PreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      // PreviewOf works from here on; a top-level window gets WM_GETMINMAXINFO even earlier, so a
      // handler for that could not use it.
      SetWindowLongPtrW(window, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(
                            new Preview{*static_cast<const TForm1*>(create->lpCreateParams)}));
      break;
    }
    case WM_CREATE: {
      // Both children start with no size; Arrange places them once they exist.
      CreateWaveformPlot(window, L"Plot of the list", {}, kPreviewPlotId);
      CreateWindowExW(0, WC_STATICW, L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0,
                      window, reinterpret_cast<HMENU>(kPreviewSummaryId), GetModuleHandleW(nullptr),
                      nullptr);
      SetFonts(window);
      Arrange(window);
      return 0;
    }
    case WM_SIZE:
      Arrange(window);
      return 0;
    case WM_DPICHANGED: {
      const auto* place = reinterpret_cast<const RECT*>(lParam);
      // GetDpiForWindow already gives the new DPI here. The resize after it brings WM_SIZE, and so
      // Arrange with the new scale.
      SetFonts(window);
      SetWindowPos(window, nullptr, place->left, place->top, place->right - place->left,
                   place->bottom - place->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_SHOWWINDOW:
      // Also sent with 0 when the owner is minimised, so the timer rests then too and starts
      // again, after a Refresh, on restoring.
      if (wParam) {
        Refresh(window);
        SetTimer(window, kTimer, kPreviewRefreshMs, nullptr);
      } else {
        KillTimer(window, kTimer);
      }
      break;
    case WM_TIMER:
      if (wParam == kTimer) Refresh(window);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE || (wParam == 'W' && GetKeyState(VK_CONTROL) < 0)) {
        ShowWindow(window, SW_HIDE);
        return 0;
      }
      break;
    case WM_COMMAND:  // Escape, where a loop hands keys to windows as dialog keys first
      if (LOWORD(wParam) == IDCANCEL) ShowWindow(window, SW_HIDE);
      return 0;
    case WM_CLOSE:  // kept for the next time it is asked for
      ShowWindow(window, SW_HIDE);
      return 0;
    case WM_NCDESTROY: {
      Preview* p = &PreviewOf(window);
      // The children are destroyed before this message arrives, so nothing draws with the font any
      // more.
      if (p->font) DeleteObject(p->font);
      delete p;
      break;
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

const wchar_t* PreviewClass() {
  static const wchar_t* name = [] {
    WNDCLASSW preview{};
    preview.lpfnWndProc = PreviewProc;
    preview.hInstance = GetModuleHandleW(nullptr);
    preview.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    preview.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    preview.lpszClassName = kClass;
    RegisterClassW(&preview);
    return kClass;
  }();
  return name;
}

}  // namespace

HWND WaveformPreviewOf(HWND owner) {
  return static_cast<HWND>(GetPropW(owner, kProperty));
}

HWND ShowWaveformPreview(HWND owner, const TForm1& form) {
  HWND preview = WaveformPreviewOf(owner);
  // The property stays on the owner even after the preview is destroyed, so the handle itself has
  // to be checked as well.
  if (preview == nullptr || !IsWindow(preview)) {
    const int dpi = static_cast<int>(GetDpiForWindow(owner));
    // Created without WS_VISIBLE, so that ShowWindow below sends the WM_SHOWWINDOW that fills the
    // plot and starts the timer. As the window is no child, the parent argument makes it owned: it
    // stays above the owner and is destroyed with it.
    preview = CreateWindowExW(0, PreviewClass(), Widen(kPreviewTitle).c_str(), WS_OVERLAPPEDWINDOW,
                              CW_USEDEFAULT, CW_USEDEFAULT, MulDiv(kWidth, dpi, 96),
                              MulDiv(kHeight, dpi, 96), owner, nullptr, GetModuleHandleW(nullptr),
                              const_cast<TForm1*>(&form));
    SetPropW(owner, kProperty, preview);
    // The owner's icons in its caption and task switcher.
    for (const WPARAM size : {ICON_SMALL, ICON_BIG})
      SendMessageW(preview, WM_SETICON, size, SendMessageW(owner, WM_GETICON, size, 0));
  }
  ShowWindow(preview, SW_SHOW);
  SetForegroundWindow(preview);
  // The focus goes to the window itself, so that WM_KEYDOWN for Escape and Ctrl+W reaches
  // PreviewProc.
  SetFocus(preview);
  return preview;
}

}  // namespace korvane::win32
