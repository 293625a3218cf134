#include "waveform/waveform_check.h"

#include <string>

#include "app/main_form.h"

namespace korvane {

namespace {

// The fault of one sample line, or nullptr when it holds a value from 0 to 4095 in one to
// four decimal digits. The tests run in this order; the first that fails decides.
const char* SampleFault(const std::string& line) {
  if (line.empty()) return "Error : item empty, line=";
  if (line.size() > 4) return "Error : wrong len, line=";
  int value = 0;
  for (const char c : line) {
    if (c < '0' || c > '9') return "Error : wrong char, line=";
    value = value * 10 + (c - '0');
  }
  if (value > 4095) return "Error : wrong value, line=";
  return nullptr;
}

}  // namespace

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
