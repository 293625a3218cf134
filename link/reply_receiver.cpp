#include "app/main_form.h"
#include "link/protocol.h"

namespace korvane {

void TForm1::ComPortRxChar(TObject*, int) {
  // Bytes that arrive after this count wait for the next event.
  const int waiting = ComPort.InputCount();
  for (int i = 0; i < waiting; ++i) {
    unsigned char b = 0;
    ComPort.Read(&b, 1);
    if (b >= 32 && b <= 126) {
      RxLine += static_cast<char>(b);
    } else if (b == protocol::kLineEnd) {
      if (!RxLine.empty()) {
        if (CB_RX.Checked()) LB_RX.Add(RxLine);
        EvalRxLine(RxLine);
      }
      RxLine.clear();
    }
  }
}

void TForm1::EvalRxLine(const std::string& line) {
  if (line == protocol::kVerifyOk) App.ShowMessage(protocol::kVerifyOkBox);
  if (line == protocol::kVerifyErr) App.ShowMessage(protocol::kVerifyErrBox);
}

}  // namespace korvane
