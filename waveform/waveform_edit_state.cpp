// SPDX-License-Identifier: MIT
#include <string>

#include "app/main_form.h"
#include "waveform/waveform_width.h"

namespace korvane {

namespace {

// The list or the width changed since the last check: save and upload wait for a new one.
void MarkUnchecked(TForm1& form) {
  form.ED_Status.SetText("? (please check Waveform)");
  form.FaultLine.reset();
  form.BtnCheck.SetEnabled(true);
  form.BtnSave.SetEnabled(false);
  form.BtnWaveSend.SetEnabled(false);
}

}  // namespace

void TForm1::CB_WidthChange(TObject*) {
  const int k = CB_Width.ItemIndex();
  const bool chosen = k >= WidthIndex(kMinWaveBits) && k <= WidthIndex(kMaxWaveBits);
  WaveBits = chosen ? kMinWaveBits + k : 0;
  ED_MaxItem.SetText(std::to_string(ChosenTableSize(WaveBits)));
  MarkUnchecked(*this);
}

void TForm1::M_WaveformChange(TObject*) {
  MarkUnchecked(*this);
}

}  // namespace korvane
