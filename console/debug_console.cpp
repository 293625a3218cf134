// SPDX-License-Identifier: MIT
#include <string>

#include "app/main_form.h"

namespace korvane {

void TForm1::BtnDebugClick(TObject*) {
  // Sent as typed: no trimming, no case change, no check against the protocol's commands.
  const std::string line = ED_Debug.Text();
  if (!line.empty()) SendCmd(line);
}

void TForm1::BtnClrClick(TObject*) {
  // The line being received stays in RxLine and is listed normally once complete.
  LB_RX.Clear();
}

}  // namespace korvane
