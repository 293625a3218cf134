// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "cli/scpi/instrument.h"
#include "cli/scpi/remembered_settings.h"
#include "cli/scpi/scpi_error.h"

namespace korvane::scpi {

class SessionCore;

// The most bytes a connection may have waiting unrun, a message without its LF among them.
inline constexpr std::size_t kMaxInput = 1 << 20;

// The SCPI parser of one connection, with its own error queue and status bytes. It runs
// each program message as its LF arrives, in arrival order. A message whose command waits
// for the board (*OPC?, *WAI, DATA:ARBitrary:VERDict? after an upload) is suspended without
// blocking the caller and goes on when the instrument calls back; later messages wait behind
// it, except that the next whole message interrupts a waiting query (-410): its response is
// dropped and the rest of its message is not run.
class Session {
 public:
  // respond receives each response message, its units joined by ';' and ended by LF.
  Session(Instrument& instrument, RememberedSettings& settings,
          std::function<void(const std::string&)> respond);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Takes bytes from the client and runs what they complete. False once more than
  // kMaxInput bytes wait: the caller sends OverrunLine() and closes the connection.
  bool Feed(std::string_view bytes);
  // The client sends nothing more: a message without its LF is dropped unrun, and is a
  // -420 when it holds a query.
  void EndOfInput();
  // A message waits for the board.
  bool Waiting() const;
  ErrorQueue& Errors();

 private:
  std::shared_ptr<SessionCore> core_;
};

}  // namespace korvane::scpi
