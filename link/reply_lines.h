// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace korvane {

class TComPortN;

// The most characters of a reply line that are kept. Real replies are short; a board that
// never ends its line cannot make the program's memory grow without bound.
inline constexpr std::size_t kMaxReplyLineLength = 4096;

// Takes one byte of the board's stream into line, the reply line being assembled: a
// printable byte (32 to 126) is appended while the line is shorter than kMaxReplyLineLength
// and dropped after that, every other byte but the line end is dropped. Returns true when
// the byte ends a non-empty line; the caller handles the line, then ends it with
// EndReplyLine.
bool TakeReplyByte(std::string& line, unsigned char byte);
// Empties a handled line and gives its storage back.
void EndReplyLine(std::string& line);

// Reads the bytes waiting on the port, counted once on entry, through TakeReplyByte; each
// finished line goes to onLine and is then ended. Bytes that arrive meanwhile wait for the
// next call.
void ReadReplyLines(TComPortN& port, std::string& line,
                    const std::function<void(const std::string&)>& onLine);

// The board's verdict on an upload, from a reply line compared byte for byte.
enum class Verdict { None, Ok, Error };
Verdict VerdictOf(const std::string& line);
// What the program says for a verdict: "Data Verify : ok" or "Data Verify : error"; empty for
// no verdict.
const char* VerdictText(Verdict verdict);

}  // namespace korvane
