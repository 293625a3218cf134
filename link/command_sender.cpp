// SPDX-License-Identifier: MIT
#include "app/main_form.h"
#include "link/command_line.h"

namespace korvane {

namespace {

// The only pacing between two command lines: passes of event processing, not a time.
constexpr int kPacingPasses = 10001;

}  // namespace

void TForm1::SendCmd(const std::string& line) {
  if (line.empty() || !LED_Comport.Checked()) return;
  // No event is processed until the carriage return is out, so lines never mix on the wire.
  WriteCommandLine(ComPort, line);
  for (int i = 0; i < kPacingPasses; ++i) App.ProcessMessages();
}

}  // namespace korvane
