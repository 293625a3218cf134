// SPDX-License-Identifier: MIT
#include "win32/waveform_menu.h"

#include "waveform/waveform_values.h"
#include "waveform/waveform_width.h"
#include "win32/waveform_dialogs.h"
#include "win32/waveform_preview.h"

namespace korvane::win32 {

namespace {

// Runs the dialog of the model over the memo's window; OK puts its list into the memo.
template <class Model>
void RunDialog(MemoAdapter& memo, const TForm1& form) {
  Model model(ChosenTableSize(form.WaveBits));
  if (RunWaveformDialog(GetAncestor(memo.Handle(), GA_ROOT), model))
    memo.ReplaceAsUserEdit(WaveformText(model.Samples()));
}

}  // namespace

void AddWaveformMenu(MemoAdapter& memo, TForm1& form) {
  memo.menuEntries.push_back({L"Preview...", [&memo, &form] {
                                ShowWaveformPreview(GetAncestor(memo.Handle(), GA_ROOT), form);
                              }});
  memo.menuEntries.push_back(
      {L"Generate...", [&memo, &form] { RunDialog<GenerateModel>(memo, form); }});
  memo.menuEntries.push_back(
      {L"Import...", [&memo, &form] { RunDialog<ImportModel>(memo, form); }});
}

}  // namespace korvane::win32
