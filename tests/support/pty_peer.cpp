// SPDX-License-Identifier: MIT
#include "tests/support/pty_peer.h"
#include "app/main_form.h"

namespace korvane {

// Helpers built on the peer's public methods: one gathers bytes in short waits, the other connects
// a form to the peer.
std::string PtyPeer::ReadExactly(size_t count, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  std::string out;
  // The result can be longer than count, since Read returns whatever has arrived, and shorter at
  // the limit.
  while (out.size() < count && std::chrono::steady_clock::now() < end)
    out += Read(std::chrono::milliseconds(10));
  return out;
}

void OpenOn(TForm1& form, PtyPeer& peer) {
  const std::string path = peer.SlavePath();
  form.ComPort.Resolver = [path](const std::string& name) {
    return name == "COM1" ? path : std::string();
  };
  form.CB_ComPort.UserPick(0);
  form.BtnOpen.UserClick();
}

}  // namespace korvane
