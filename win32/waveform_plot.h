// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include "waveform/waveform_plot.h"

namespace korvane::win32 {

// The child window class of a line plot of a sample list, laid out by PlotLayout and drawn
// with GDI: line index across, 0..4095 up, both axes labelled, the lines without a value
// and the check's fault line marked. Registered on first use.
const wchar_t* WaveformPlotClass();

// Creates a plot as a child of parent at the place, named for screen readers.
HWND CreateWaveformPlot(HWND parent, const wchar_t* name, RECT place, int id);
// Shows the data; draws again only when it changed.
void SetPlotData(HWND plot, PlotData data);
const PlotData& PlotDataOf(HWND plot);

// Draws the data into a width × height area of the device context at its origin.
void DrawPlot(HDC dc, int width, int height, const PlotData& data);

inline COLORREF ColourRef(PlotColour colour) {
  return RGB(colour.red, colour.green, colour.blue);
}

}  // namespace korvane::win32
