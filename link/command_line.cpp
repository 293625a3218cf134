// SPDX-License-Identifier: MIT
#include "link/command_line.h"

#include "base/decimal_number.h"
#include "link/com_port.h"
#include "link/protocol.h"

namespace korvane {

// Sends a line as one-byte writes and ends it with the carriage return even when line is empty; a
// write that throws leaves that terminator unsent.
void WriteCommandLine(TComPortN& port, const std::string& line) {
  for (const char c : line) port.Write(&c, 1);
  port.Write(&protocol::kLineEnd, 1);
}

std::string FrequencyLine(double frequency) {
  return protocol::kSetFrq + ThreeDecimalText(frequency);
}

}  // namespace korvane
