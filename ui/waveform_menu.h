// SPDX-License-Identifier: MIT
#pragma once

#include <QPlainTextEdit>
#include <string>

#include "app/main_form.h"

namespace korvane {

// The memo's context menu: the toolkit's own entries, then "Preview...", "Generate..." and
// "Import...". The form must outlive the memo's widget.
void AddWaveformMenu(QPlainTextEdit* memo, TForm1& form);

// Replaces the memo's whole text the way a user's edit does: one step that the toolkit's
// undo takes back, and the model's change event.
void ReplaceAsUserEdit(QPlainTextEdit* memo, const std::string& text);

}  // namespace korvane
