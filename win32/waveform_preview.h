// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include "app/main_form.h"

namespace korvane::win32 {

// The preview of the memo's list: a window of its own, owned by owner and not modal, that
// plots the list with its line faults, the check's fault line and the lines beyond the
// table of the width shown, and follows them while shown (it looks a few times a second
// and draws again only when the list, the verdict or the width changed). One per owner,
// made when first asked for and then shown again; Escape or Ctrl+W hides it. The form
// must outlive the owner.
HWND ShowWaveformPreview(HWND owner, const TForm1& form);

// The preview made for owner, if any.
HWND WaveformPreviewOf(HWND owner);

// The child ids of the preview's plot and summary line, for tests.
inline constexpr int kPreviewPlotId = 1, kPreviewSummaryId = 2;

}  // namespace korvane::win32
