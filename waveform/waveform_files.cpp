// SPDX-License-Identifier: MIT
#include <string>

#include "app/main_form.h"
#include "waveform/waveform_check.h"
#include "waveform/waveform_file.h"

namespace korvane {

namespace {

// Both dialogs are set up the same way before each use.
void SetUpWaveformDialog(TFileDialog& dialog, const std::string& appPath) {
  dialog.InitialDir = appPath;
  dialog.DefaultExt = ".csv";
  dialog.Filter = "Waveform-Files (*.csv)|*.csv";
}

}  // namespace

void TForm1::BtnSaveClick(TObject*) {
  if (ED_Status.Text() != kCheckPassed) return;
  SetUpWaveformDialog(SaveDialog1, AppPath);
  if (!SaveDialog1.Execute(App)) return;
  WriteWaveformFileAtomically(SaveDialog1.FileName, M_Waveform.Text());
}

void TForm1::BtnLoadClick(TObject*) {
  SetUpWaveformDialog(OpenDialog1, AppPath);
  if (!OpenDialog1.Execute(App)) return;
  // Read first: a file that cannot be read leaves the list, the status and the buttons
  // as they were.
  const std::string bytes = ReadWaveformFile(OpenDialog1.FileName);
  M_Waveform.Clear();
  // The memo converts the line breaks and ends the text at a zero byte; an empty file
  // raises no change event.
  if (!bytes.empty()) M_Waveform.SetText(bytes);
  CheckWaveform();
}

}  // namespace korvane
