// SPDX-License-Identifier: MIT
#include "app/main_form.h"

namespace korvane {

void TForm1::FormCreate(TObject*) {
  const std::string exe = App.ExecutablePath();
  AppPath = exe.substr(0, exe.find_last_of('/') + 1);
  if (AppPath.empty() || AppPath.back() != '/') AppPath += '/';
  StartFrequencyRange();
  StartWaveformWidth();
  RxLine.clear();
  StatusBar1.SetPanelText(0, "Comport = closed");
  PageControl1.ShowPage(0);
  CheckWaveform();
}

void TForm1::FormClose(TObject*, TCloseAction&) {
  try {
    ComPort.Close();
  } catch (const std::exception&) {
    // The program ends either way; a failing close has nothing to tell the user.
  }
}

}  // namespace korvane
