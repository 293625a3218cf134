// SPDX-License-Identifier: MIT
#include "app/main_form.h"
#include "link/reply_lines.h"

namespace korvane {

// Turns received bytes into reply lines, listing them while CB_RX is checked and showing upload
// verdicts; RxLine keeps an unfinished reply between events.
void TForm1::ComPortRxChar(TObject*, int) {
  ReadReplyLines(ComPort, RxLine, [this](const std::string& line) {
    if (CB_RX.Checked()) LB_RX.Add(line);
    EvalRxLine(line);
  });
}

void TForm1::EvalRxLine(const std::string& line) {
  if (const Verdict verdict = VerdictOf(line); verdict != Verdict::None)
    App.ShowMessage(VerdictText(verdict));
}

}  // namespace korvane
