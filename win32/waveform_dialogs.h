// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include "waveform/waveform_dialog_model.h"

namespace korvane::win32 {

// Shows a waveform dialog model as a native modal dialog over owner: a labelled row for
// each field (an edit with arrows for a number, a drop-down list, a check box, an edit, a
// file's name with "Browse..."), a small live plot, the line that says what is wrong, OK
// and Cancel. OK only while the values give a list; Escape cancels. True when the user took
// the list with OK.
bool RunWaveformDialog(HWND owner, WaveformDialogModel& model);

// The control ids of the dialog's parts, for tests: a field's control, the arrows of a
// number, a file's browse button.
inline constexpr int kFieldId = 1000, kArrowsId = 2000, kBrowseId = 3000;
inline constexpr int kDialogPlotId = 100, kDialogMessageId = 101;

}  // namespace korvane::win32
