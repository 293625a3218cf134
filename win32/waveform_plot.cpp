// SPDX-License-Identifier: MIT
#include "win32/waveform_plot.h"

#include <cmath>
#include <vector>

#include "base/wide_text_win32.h"

namespace korvane::win32 {

namespace {

// Draws a line plot of a sample list with GDI, in a child window or straight onto a device
// context. SetPlotData stores new data in the Plot that hangs on the window and invalidates it;
// WM_PAINT then hands that data to DrawPlot, which takes its positions from a PlotLayout and
// rounds them to pixels. The Plot lives from WM_NCCREATE to WM_NCDESTROY, so SetPlotData and
// PlotDataOf need a live window of this class.
int Pixel(double at) {
  return static_cast<int>(std::lround(at));
}

// A pen of that width with flat ends, so a mark ends where the layout says.
HPEN Pen(PlotColour colour, int width) {
  // A geometric pen takes its colour from a brush, and the end cap style applies to geometric pens
  // alone.
  const LOGBRUSH brush{BS_SOLID, ColourRef(colour), 0};
  return ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_ROUND, width, &brush, 0,
                      nullptr);
}

void Fill(HDC dc, const RECT& rect, PlotColour colour) {
  HBRUSH brush = CreateSolidBrush(ColourRef(colour));
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

RECT Rect(const PlotRect& r) {
  return {Pixel(r.left), Pixel(r.top), Pixel(r.right()), Pixel(r.bottom())};
}

void DrawMark(HDC dc, const PlotMark& mark, PlotColour colour, int width) {
  HPEN pen = Pen(colour, width);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, Pixel(mark.x), Pixel(mark.top), nullptr);
  LineTo(dc, Pixel(mark.x), Pixel(mark.bottom));
  // The pen must leave the device context before it is deleted, as GDI does not delete a selected
  // pen.
  SelectObject(dc, old);
  DeleteObject(pen);
}

// What a plot window holds.
struct Plot {
  PlotData data;
  // Borrowed from the sender of WM_SETFONT, who must keep it alive until another font is set; null
  // means the stock font.
  HFONT font = nullptr;
};

// The slot is zero before WM_NCCREATE and after WM_NCDESTROY, so the reference may be taken only
// in between.
Plot& PlotOf(HWND window) {
  return *reinterpret_cast<Plot*>(GetWindowLongPtrW(window, 0));
}

LRESULT CALLBACK PlotProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(new Plot));
      // DefWindowProcW must still see this message: it stores the window's name and returns TRUE,
      // while a 0 from here would make the creation fail.
      break;
    case WM_NCDESTROY:
      delete &PlotOf(window);
      SetWindowLongPtrW(window, 0, 0);
      break;
    case WM_ERASEBKGND:
      return 1;  // the whole area is painted, through a bitmap
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      RECT client;
      GetClientRect(window, &client);
      // Drawn into a bitmap first, so the plot never flickers while it follows the list.
      HDC memory = CreateCompatibleDC(dc);
      // Made to match the window's context, not the memory one: a new memory context holds a
      // monochrome bitmap, and a bitmap matching that would lose the colours.
      HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
      HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
      HGDIOBJ oldFont = SelectObject(
          memory, PlotOf(window).font ? PlotOf(window).font : GetStockObject(DEFAULT_GUI_FONT));
      DrawPlot(memory, client.right, client.bottom, PlotOf(window).data);
      BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
      SelectObject(memory, oldFont);
      SelectObject(memory, oldBitmap);
      DeleteObject(bitmap);
      DeleteDC(memory);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_SETFONT:
      PlotOf(window).font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(PlotOf(window).font);
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

// Paints in layers, later ones over earlier ones: shade, frame, labels, marks, curve, dots. Labels
// use the font already selected in dc. Pen and brush are put back at the end, but text colour,
// background mode and alignment stay changed.
void DrawPlot(HDC dc, int width, int height, const PlotData& data) {
  const PlotLayout layout(data, width, height);
  Fill(dc, RECT{0, 0, width, height}, kPlotBackground);
  if (const auto shade = layout.BeyondTable()) Fill(dc, Rect(*shade), kPlotBeyondTable);

  // Axes, their ends and their names.
  HPEN axes = CreatePen(PS_SOLID, 1, ColourRef(kPlotAxes));
  HGDIOBJ oldPen = SelectObject(dc, axes);
  // With no brush, Rectangle draws just the outline and leaves the shade under it visible.
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  const RECT frame = Rect(layout.Area());
  // GDI leaves out the right and bottom edge; a painter's frame covers them.
  Rectangle(dc, frame.left, frame.top, frame.right + 1, frame.bottom + 1);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(axes);

  TEXTMETRICW metrics;
  GetTextMetricsW(dc, &metrics);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColourRef(kPlotAxes));
  for (const PlotLabel& label : layout.Labels(metrics.tmAscent, metrics.tmHeight)) {
    const UINT align = label.align == PlotLabel::Align::Left     ? TA_LEFT
                       : label.align == PlotLabel::Align::Centre ? TA_CENTER
                                                                 : TA_RIGHT;
    // TA_BASELINE makes the y given to TextOutW the text's baseline, which is what the layout
    // supplies.
    SetTextAlign(dc, align | TA_BASELINE);
    const std::wstring text = Widen(label.text);
    TextOutW(dc, Pixel(label.x), Pixel(label.baseline), text.c_str(),
             static_cast<int>(text.size()));
  }

  for (const PlotMark& mark : layout.BadLines())
    DrawMark(dc, mark, kPlotBadLine, kPlotBadLineWidth);
  if (const auto fault = layout.FaultLine())
    DrawMark(dc, *fault, kPlotFaultLine, kPlotFaultLineWidth);

  HPEN curve = Pen(kPlotCurve, kPlotCurveWidth);
  oldPen = SelectObject(dc, curve);
  // Each run is a polyline of its own, so no line bridges the gap between two runs.
  for (const auto& run : layout.Runs()) {
    std::vector<POINT> points;
    points.reserve(run.size());
    for (const PlotPoint& p : run) points.push_back({Pixel(p.x), Pixel(p.y)});
    Polyline(dc, points.data(), static_cast<int>(points.size()));
  }
  SelectObject(dc, oldPen);
  DeleteObject(curve);
  for (const PlotPoint& dot : layout.Dots()) {
    const int x = Pixel(dot.x), y = Pixel(dot.y);
    // FillRect leaves out the right and bottom edge, so a dot at x = 10 covers columns 9, 10 and
    // 11.
    Fill(dc, RECT{x - 1, y - 1, x + 2, y + 2}, kPlotCurve);
  }
}

const wchar_t* WaveformPlotClass() {
  static const wchar_t* name = [] {
    WNDCLASSW plot{};
    plot.lpfnWndProc = PlotProc;
    // Room for the one pointer that PlotOf reads at offset 0.
    plot.cbWndExtra = sizeof(Plot*);
    plot.hInstance = GetModuleHandleW(nullptr);
    plot.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    plot.lpszClassName = L"KorvaneWaveformPlot";
    RegisterClassW(&plot);
    return plot.lpszClassName;
  }();
  return name;
}

// The place holds edges while the call wants a size: {10, 20, 110, 70} gives 100 × 50. For a child
// window the menu argument carries the id.
HWND CreateWaveformPlot(HWND parent, const wchar_t* name, RECT place, int id) {
  return CreateWindowExW(0, WaveformPlotClass(), name, WS_CHILD | WS_VISIBLE, place.left, place.top,
                         place.right - place.left, place.bottom - place.top, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         GetModuleHandleW(nullptr), nullptr);
}

void SetPlotData(HWND plot, PlotData data) {
  PlotData& shown = PlotOf(plot).data;
  if (data == shown) return;
  shown = std::move(data);
  // No erasing is asked for, since WM_PAINT covers the whole client area.
  InvalidateRect(plot, nullptr, FALSE);
}

// The reference points into the window's own Plot: the next SetPlotData changes what it shows, and
// it dangles once the window is destroyed.
const PlotData& PlotDataOf(HWND plot) {
  return PlotOf(plot).data;
}

}  // namespace korvane::win32
