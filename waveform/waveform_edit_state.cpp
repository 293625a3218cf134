// SPDX-License-Identifier: MIT
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "waveform/waveform_values.h"
#include "waveform/waveform_width.h"

namespace korvane {

namespace {

// The list or the width changed since the last check: save and upload wait for a new one.
void MarkUnchecked(TForm1& form) {
  form.ED_Status.SetText("? (please check Waveform)");
  // The old index may point at a line that has since moved or gone.
  form.FaultLine.reset();
  form.BtnCheck.SetEnabled(true);
  form.BtnSave.SetEnabled(false);
  form.BtnWaveSend.SetEnabled(false);
}

// ED_MaxItem's text for a chosen width (0: none).
std::string TableSizeText(int bits) {
  return std::to_string(ChosenTableSize(bits));
}

}  // namespace

// The angle runs over half a turn, pi and not 2 pi, so the samples start at 2047, rise towards
// 4095 in the middle and fall back. Rounding down keeps the peak within the largest sample value.
std::string DesignWaveformText() {
  std::vector<int> samples;
  for (int i = 0; i < kStartTableSize; ++i) {
    const double value =
        std::floor(2047.5 * (1.0 + std::sin(std::numbers::pi * i / double{kStartTableSize})));
    samples.push_back(static_cast<int>(value));
  }
  return WaveformText(samples);
}

// Entry 0 is kMinWaveBits, which lets CB_WidthChange get the width back by adding the index to it.
std::vector<std::string> TForm1::WidthItems() {
  std::vector<std::string> items;
  for (int bits = kMinWaveBits; bits <= kMaxWaveBits; ++bits)
    items.push_back(std::to_string(bits) + "bit (" + std::to_string(TableSize(bits)) + ")");
  return items;
}

void TForm1::SetWaveformStartTexts() {
  CB_Width.SetItemIndex(WidthIndex(kStartWaveBits));
  ED_MaxItem.SetText(TableSizeText(kStartWaveBits));
}

void TForm1::StartWaveformWidth() {
  WaveBits = kStartWaveBits;
  SetWaveformStartTexts();
}

void TForm1::CB_WidthChange(TObject*) {
  const int k = CB_Width.ItemIndex();
  // An index outside the list counts as no choice, and WaveBits becomes 0.
  const bool chosen = k >= WidthIndex(kMinWaveBits) && k <= WidthIndex(kMaxWaveBits);
  WaveBits = chosen ? kMinWaveBits + k : 0;
  // CheckWaveform reads the table size back from this text, so it must follow every change of
  // WaveBits.
  ED_MaxItem.SetText(TableSizeText(WaveBits));
  MarkUnchecked(*this);
}

void TForm1::M_WaveformChange(TObject*) {
  MarkUnchecked(*this);
}

}  // namespace korvane
