// SPDX-License-Identifier: MIT
#include "tests/support/wire_mark.h"

#include <gtest/gtest.h>

#include <chrono>

#include "app/main_form.h"
#include "tests/support/pty_peer.h"

namespace korvane {

// Sends the marker through the form and collects what the peer reads until the text ends with it.
// SendCmd gets the marker without its carriage return, which the loop still expects on the wire.
std::string SentBeforeMark(TForm1& form, PtyPeer& peer) {
  const std::string mark = "WIRE_MARK\r";
  form.SendCmd(mark.substr(0, mark.size() - 1));
  std::string wire;
  while (!wire.ends_with(mark)) {
    const std::string more = peer.Read(std::chrono::seconds(5));
    if (more.empty()) {
      ADD_FAILURE() << "the marker line never arrived; received: " << wire;
      return "(no marker) " + wire;
    }
    wire += more;
  }
  return wire.substr(0, wire.size() - mark.size());
}

}  // namespace korvane
