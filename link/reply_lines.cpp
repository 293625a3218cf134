// SPDX-License-Identifier: MIT
#include "link/reply_lines.h"

#include "link/com_port.h"
#include "link/protocol.h"

namespace korvane {

// Builds reply lines from the port's bytes and maps finished ones to upload verdicts; the caller's
// line keeps an unfinished reply between ReadReplyLines calls.
bool TakeReplyByte(std::string& line, unsigned char byte) {
  if (byte >= 32 && byte <= 126) {
    if (line.size() < kMaxReplyLineLength) line += static_cast<char>(byte);
    return false;
  }
  // For "VERIFY=OK" followed by 13 and 10, the 13 ends the line; the 10 is dropped, and a repeated
  // 13 finds line empty, so no blank reply results.
  return byte == protocol::kLineEnd && !line.empty();
}

void EndReplyLine(std::string& line) {
  line.clear();
  // Clearing alone would keep the capacity a long reply had grown.
  line.shrink_to_fit();
}

void ReadReplyLines(TComPortN& port, std::string& line,
                    const std::function<void(const std::string&)>& onLine) {
  const int waiting = port.InputCount();
  for (int i = 0; i < waiting; ++i) {
    unsigned char b = 0;
    port.Read(&b, 1);
    if (TakeReplyByte(line, b)) {
      onLine(line);
      EndReplyLine(line);
    }
  }
}

Verdict VerdictOf(const std::string& line) {
  if (line == protocol::kVerifyOk) return Verdict::Ok;
  if (line == protocol::kVerifyErr) return Verdict::Error;
  return Verdict::None;
}

const char* VerdictText(Verdict verdict) {
  switch (verdict) {
    case Verdict::Ok:
      return "Data Verify : ok";
    case Verdict::Error:
      return "Data Verify : error";
    case Verdict::None:
      break;
  }
  return "";
}

}  // namespace korvane
