// SPDX-License-Identifier: MIT
#pragma once

#include "app/main_form.h"
#include "win32/memo_adapter.h"

namespace korvane::win32 {

// The memo's context menu: after the editing entries, "Preview...", "Generate..." and
// "Import...". The dialogs' OK replaces the list as a user's edit does. The form must
// outlive the memo's window.
void AddWaveformMenu(MemoAdapter& memo, TForm1& form);

}  // namespace korvane::win32
