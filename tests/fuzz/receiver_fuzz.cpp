// SPDX-License-Identifier: MIT
// Random bytes from the board, in random pieces, through the real port, its watcher thread
// and the real characters-received handler. The board's end is a pseudo-terminal; each
// piece waits in the port until the fuzzer, as the user-interface thread, handles the event
// for it, so every piece is exactly one event. The lines listed and the verification boxes
// shown must be those that a direct reading of the stream finds.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/main_form.h"
#include "link/protocol.h"
#include "link/reply_lines.h"
#include "tests/support/headless_services.h"
#include "tests/support/pty_peer.h"

namespace {

using korvane::HeadlessServices;
using korvane::PtyPeer;
using korvane::TForm1;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "receiver: %s\n", what);
  std::abort();
}

// What the stream means, read directly: the printable bytes before each carriage return
// form a line, of which the first kMaxReplyLineLength are kept; empty lines do not count.
struct Reading {
  std::vector<std::string> listed;  // lines that complete while listing is on
  std::vector<std::string> boxes;   // verification box texts, in order
  std::string partial;              // bytes of the line not yet ended
};

void Read(const std::string& piece, bool listing, Reading& r) {
  for (const unsigned char b : piece) {
    if (b >= 32 && b <= 126) {
      if (r.partial.size() < korvane::kMaxReplyLineLength) r.partial += static_cast<char>(b);
    } else if (b == 13 && !r.partial.empty()) {
      if (listing) r.listed.push_back(r.partial);
      if (r.partial == korvane::protocol::kVerifyOk) r.boxes.push_back("Data Verify : ok");
      if (r.partial == korvane::protocol::kVerifyErr) r.boxes.push_back("Data Verify : error");
      r.partial.clear();
    }
  }
}

struct Board {
  HeadlessServices app;
  TForm1 form{app};
  PtyPeer peer;

  Board() {
    form.RaiseCreate();
    korvane::OpenOn(form, peer);
    if (!form.ComPort.Connected()) Fail("the port does not open");
  }
};

bool WaitFor(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::yield();
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Board board;
  if (size == 0) return 0;
  TForm1& form = board.form;

  // The last byte chooses how the rest is cut into pieces and when listing is on.
  const std::string stream(reinterpret_cast<const char*>(data), size - 1);
  uint32_t random = data[size - 1] * 2654435761u + 1;
  // Pieces of up to 8 to 1024 bytes, and never more than about 16 of them.
  const size_t longest = std::max(size_t{8} << (data[size - 1] % 8), stream.size() / 16 + 1);

  form.RxLine.clear();
  form.LB_RX.Clear();
  board.app.messages.clear();
  Reading expected;

  for (size_t at = 0; at < stream.size();) {
    random = random * 1103515245u + 12345u;
    const size_t length = std::min(stream.size() - at, 1 + (random >> 8) % longest);
    const bool listing = (random >> 4) & 1;
    if (form.CB_RX.Checked() != listing) form.CB_RX.UserSetChecked(listing);
    const std::string piece = stream.substr(at, length);
    at += length;

    board.peer.Write(piece);
    if (!WaitFor([&] { return form.ComPort.InputCount() == static_cast<int>(piece.size()); }))
      Fail("a piece did not arrive whole");
    if (!board.app.RunUntil([&] { return form.ComPort.InputCount() == 0; },
                            std::chrono::seconds(10)))
      Fail("a piece was not handled");
    Read(piece, listing, expected);
  }

  if (!form.ComPort.Receiving()) Fail("the watcher stopped");
  for (const std::string& line : form.LB_RX.Items()) {
    if (line.empty()) Fail("an empty line was listed");
    for (const unsigned char c : line)
      if (c < 32 || c > 126) Fail("a listed line holds a byte outside 32 to 126");
  }
  if (form.LB_RX.Items() != expected.listed) Fail("the listed lines differ from the stream's");
  if (board.app.messages != expected.boxes) Fail("the verification boxes differ from the stream's");
  if (form.RxLine != expected.partial) Fail("the unfinished line differs from the stream's");
  return 0;
}
