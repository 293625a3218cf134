// SPDX-License-Identifier: MIT
#include "waveform/waveform_check.h"

#include <string>

#include "app/main_form.h"

namespace korvane {

// Judges a sample list against the table size and stops at the first fault, whose index goes into
// the verdict. The list check fetches its lines through a callback, so the form's memo and a plain
// vector share one set of rules. On the form, a pass enables save and send, and the check button
// goes off whatever the verdict.
const char* SampleFault(const std::string& line) {
  if (line.empty()) return "Error : item empty, line=";
  if (line.size() > 4) return "Error : wrong len, line=";
  int value = 0;
  for (const char c : line) {
    if (c < '0' || c > '9') return "Error : wrong char, line=";
    value = value * 10 + (c - '0');
  }
  // Four digits reach at most 9999, so the sum cannot overflow; 4096 gets this far and fails here.
  if (value > kMaxSampleValue) return "Error : wrong value, line=";
  return nullptr;
}

WaveformCheck CheckWaveformList(int lineCount, int tableSize,
                                const std::function<std::string(int)>& line) {
  if (lineCount == 0) return {"Error : Waveform empty", std::nullopt};
  if (lineCount > tableSize) return {"Error : too many items", std::nullopt};
  for (int i = 0; i < lineCount; ++i)
    if (const char* fault = SampleFault(line(i))) return {fault + std::to_string(i), i};
  return {kCheckPassed, std::nullopt};
}

std::string WaveformVerdict(const std::vector<std::string>& lines, int tableSize) {
  return CheckWaveformList(static_cast<int>(lines.size()), tableSize,
                           [&lines](int i) { return lines[static_cast<size_t>(i)]; })
      .verdict;
}

void TForm1::CheckWaveform() {
  const int n = M_Waveform.LineCount();
  ED_Items.SetText(std::to_string(n));
  // ED_MaxItem only ever holds the decimal table size written by the program.
  const WaveformCheck check = CheckWaveformList(n, std::stoi(ED_MaxItem.Text()),
                                                [this](int i) { return M_Waveform.Line(i); });
  ED_Status.SetText(check.verdict);
  FaultLine = check.faultLine;
  // A fault disables nothing here: MarkUnchecked has already switched both buttons off on the last
  // change of list or width.
  if (check.verdict == kCheckPassed) {
    BtnSave.SetEnabled(true);
    BtnWaveSend.SetEnabled(true);
  }
  BtnCheck.SetEnabled(false);
}

void TForm1::BtnCheckClick(TObject*) {
  CheckWaveform();
}

}  // namespace korvane
