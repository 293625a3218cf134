// SPDX-License-Identifier: MIT
#include "app/main_form.h"
#include "waveform/waveform_width.h"

namespace korvane {

void TForm1::FormCreate(TObject*) {
  const std::string exe = App.ExecutablePath();
  AppPath = exe.substr(0, exe.find_last_of('/') + 1);
  if (AppPath.empty() || AppPath.back() != '/') AppPath += '/';
  StartFrequencyRange();
  WaveBits = kStartWaveBits;
  CB_Width.SetItemIndex(WidthIndex(WaveBits));
  ED_MaxItem.SetText(std::to_string(ChosenTableSize(WaveBits)));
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
