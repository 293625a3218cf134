// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "link/reply_lines.h"

namespace korvane::scpi {

// The board as the SCPI command handlers act on it; `korvane-cli serve` implements it over
// the board link, one instance a connection.
//
// How the server drives the parser: each connection's bytes are cut into program messages
// on the network thread; each whole message (without its LF) then runs on the board's
// thread, one message of one connection at a time, so the lines of a message reach the
// board together and never mix with another client's. The handlers call the members below
// from there, and every call returns when its work is done (the pause after a line, the
// wait for a verdict), so a handler needs no waiting of its own. What the message answers
// goes back to its connection.
//
// A call that finds the port gone or unwritable, or runs into SIGINT or SIGTERM, throws
// korvane::Failure (session/exit_codes.h). The parser lets it pass untouched: the server
// then closes every connection and ends.
class Instrument {
 public:
  virtual ~Instrument() = default;

  // Writes one command line ("SET_FRQ=1000.000", or a free diagnostic line as the console
  // sends it) with its line end, then waits the pause. The line holds no CR or LF: the
  // parser refuses a string holding one, so that one value never becomes two lines.
  virtual void SendLine(const std::string& line) = 0;

  // Uploads a list that has passed the check, with a table of the width in bits (1 to 12):
  // the 2n + 4 lines in the upload's order, then waits for the board's verdict for at most
  // the server's --verdict-timeout. Verdict::None when none came in that time.
  virtual Verdict Upload(int bits, const std::vector<std::string>& samples) = 0;

  // Starts sending the points as the frequency (SET_FRQ= in the three-decimal form, limited
  // to the board's range), one every dwell; the pause is the shortest time between two.
  // Returns at once: the points go out between the messages that come meanwhile. A sweep
  // already running is given up first.
  virtual void StartSweep(const std::vector<double>& points,
                          std::chrono::duration<double> dwell) = 0;
  // Stops a running sweep before its next point; nothing when none runs.
  virtual void AbortSweep() = 0;
  virtual bool SweepRunning() const = 0;

  // Returns once every line sent before is on the wire with its pause passed, and a running
  // sweep has ended or been stopped (meanwhile the other connections' messages still run):
  // what *OPC?, *OPC and *WAI wait for.
  virtual void WaitComplete() = 0;

  // The oldest line the board has sent since this connection opened that it has not read
  // yet; nothing when there is none. Verdicts count as lines too.
  virtual std::optional<std::string> TakeReply() = 0;

  // Whether the port is open and takes bytes (*TST?).
  virtual bool PortWritable() const = 0;

  // The USB serial number of the board's port as the port doctor reads it, "0" when it has
  // none (*IDN?'s third field).
  virtual std::string SerialNumber() const = 0;
};

}  // namespace korvane::scpi
