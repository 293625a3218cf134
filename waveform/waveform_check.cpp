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

void TForm1::CheckWaveform() {
  const int n = M_Waveform.LineCount();
  ED_Items.SetText(std::to_string(n));
  // ED_MaxItem only ever holds the decimal table size written by the program.
  const int bound = std::stoi(ED_MaxItem.Text());
  if (n == 0) {
    ED_Status.SetText("Error : Waveform empty");
  } else if (n > bound) {
    ED_Status.SetText("Error : too many items");
  } else {
    std::string verdict = "OK";
    for (int i = 0; i < n; ++i) {
      if (const char* fault = SampleFault(M_Waveform.Line(i))) {
        verdict = fault + std::to_string(i);
        break;
      }
    }
    ED_Status.SetText(verdict);
    if (verdict == "OK") {
      BtnSave.SetEnabled(true);
      BtnWaveSend.SetEnabled(true);
    }
  }
  BtnCheck.SetEnabled(false);
}

void TForm1::BtnCheckClick(TObject*) {
  CheckWaveform();
}

}  // namespace korvane
