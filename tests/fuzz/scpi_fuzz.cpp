// SPDX-License-Identifier: MIT
// Any bytes go to the SCPI parser of one connection as a client's stream, blocks and all:
// the first byte picks the size of the reads and whether the board's waits end at once or
// between reads. Every response must be one line of printable characters with its quotes
// well formed, ended by one LF, and every error queue entry a code and a quoted text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cli/scpi/session.h"
#include "tests/support/recording_instrument.h"

namespace {

void Fail(const char* what, const std::string& text) {
  std::fprintf(stderr, "%s: '%s'\n", what, text.c_str());
  std::abort();
}

// Where the string that opens at text[open] closes (a quote inside written twice), looking
// no further than end; npos when it does not close.
size_t StringClose(const std::string& text, size_t open, size_t end) {
  for (size_t i = open + 1; i < end; ++i) {
    if (text[i] != '"') continue;
    if (i + 1 < end && text[i + 1] == '"') {
      ++i;
      continue;
    }
    return i;
  }
  return std::string::npos;
}

// One line of printable characters ended by LF, whose strings each close before a ',', a
// ';' or the end.
void CheckResponse(const std::string& response) {
  if (response.size() < 2 || response.back() != '\n') Fail("response not ended by LF", response);
  const size_t end = response.size() - 1;
  for (size_t i = 0; i < end; ++i) {
    const auto c = static_cast<unsigned char>(response[i]);
    if (c < 32 || c > 126) Fail("response holds an unprintable byte", response);
    if (c != '"') continue;
    i = StringClose(response, i, end);
    if (i == std::string::npos) Fail("response has a string without its closing quote", response);
    if (i + 1 < end && response[i + 1] != ',' && response[i + 1] != ';')
      Fail("response has a string followed by more than a separator", response);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  using namespace korvane::scpi;
  RecordingInstrument board;
  board.deferred = (data[0] & 1) != 0;
  board.replies = {"VERIFY=OK", "say \"hi\""};
  const size_t chunk = (data[0] >> 1) + 1;
  RememberedSettings settings = RememberedSettings::Start();
  std::string last;
  Session session(board, settings, [&last](const std::string& response) {
    CheckResponse(response);
    last = response;
  });

  // Ends the board's waits, the oldest first.
  auto endWaits = [&board] {
    while (!board.idle.empty()) board.EndIdle();
    while (!board.uploads.empty()) board.EndUpload(korvane::Verdict::Error);
  };
  std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);
  bool open = true;
  while (!stream.empty() && open) {
    open = session.Feed(stream.substr(0, chunk));
    stream.remove_prefix(std::min(chunk, stream.size()));
    if (stream.size() % 3 == 0) endWaits();
  }
  if (!open) return 0;
  endWaits();
  session.EndOfInput();

  // Whatever was queued reads back entry by entry as the standard writes them.
  if (session.Waiting()) Fail("a message still waits with the board idle", "");
  if (session.Errors().Count() > ErrorQueue::kCapacity) Fail("the queue outgrew its capacity", "");
  for (size_t i = 0; i <= ErrorQueue::kCapacity; ++i) {
    const std::string text = ErrorEntry(session.Errors().Take());
    // A code, a comma, and one string that ends the entry.
    const size_t sign = text[0] == '-' ? 1 : 0;
    const size_t comma = text.find_first_not_of("0123456789", sign);
    if (comma == sign || comma == std::string::npos || text[comma] != ',' ||
        comma + 1 >= text.size() || text[comma + 1] != '"' ||
        StringClose(text, comma + 1, text.size()) != text.size() - 1)
      Fail("malformed error entry", text);
    CheckResponse(text + "\n");
  }
  if (session.Errors().Count() != 0) Fail("the queue did not empty", "");
  return 0;
}
