// SPDX-License-Identifier: MIT
#include "waveform/waveform_check.h"

#include <string>

#include "app/main_form.h"

namespace korvane {

namespace {

constexpr const char kLineMark[] = ", line=";

}  // namespace

const char* SampleFault(const std::string& line) {
  if (line.empty()) return "Error : item empty, line=";
  if (line.size() > 4) return "Error : wrong len, line=";
  int value = 0;
  for (const char c : line) {
    if (c < '0' || c > '9') return "Error : wrong char, line=";
    value = value * 10 + (c - '0');
  }
  if (value > kMaxSampleValue) return "Error : wrong value, line=";
  return nullptr;
}

std::string WaveformVerdict(int lineCount, int tableSize,
                            const std::function<std::string(int)>& line) {
  if (lineCount == 0) return "Error : Waveform empty";
  if (lineCount > tableSize) return "Error : too many items";
  for (int i = 0; i < lineCount; ++i)
    if (const char* fault = SampleFault(line(i))) return fault + std::to_string(i);
  return kCheckPassed;
}

std::string WaveformVerdict(const std::vector<std::string>& lines, int tableSize) {
  return WaveformVerdict(static_cast<int>(lines.size()), tableSize,
                         [&lines](int i) { return lines[static_cast<size_t>(i)]; });
}

std::optional<int> VerdictLine(const std::string& verdict) {
  const size_t mark = verdict.rfind(kLineMark);
  if (mark == std::string::npos) return std::nullopt;
  const std::string digits = verdict.substr(mark + sizeof kLineMark - 1);
  if (digits.empty() || digits.size() > 9 ||
      digits.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return std::stoi(digits);
}

void TForm1::CheckWaveform() {
  const int n = M_Waveform.LineCount();
  ED_Items.SetText(std::to_string(n));
  // ED_MaxItem only ever holds the decimal table size written by the program.
  const std::string verdict = WaveformVerdict(n, std::stoi(ED_MaxItem.Text()),
                                              [this](int i) { return M_Waveform.Line(i); });
  ED_Status.SetText(verdict);
  if (verdict == kCheckPassed) {
    BtnSave.SetEnabled(true);
    BtnWaveSend.SetEnabled(true);
  }
  BtnCheck.SetEnabled(false);
}

void TForm1::BtnCheckClick(TObject*) {
  CheckWaveform();
}

}  // namespace korvane
