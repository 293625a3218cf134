#include "app/main_form.h"
#include "link/protocol.h"

namespace korvane {

namespace {

// The only pacing between two command lines: passes of event processing, not a time.
constexpr int kPacingPasses = 10001;

}  // namespace

void TForm1::SendCmd(const std::string& line) {
  if (line.empty() || !LED_Comport.Checked()) return;
  // One write per byte; no event is processed until the carriage return is out, so lines
  // never mix on the wire.
  for (const char c : line) ComPort.Write(&c, 1);
  ComPort.Write(&protocol::kLineEnd, 1);
  for (int i = 0; i < kPacingPasses; ++i) App.ProcessMessages();
}

}  // namespace korvane
