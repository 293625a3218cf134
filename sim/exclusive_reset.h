// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "link/port_holders.h"

namespace korvane::sim {

// Leaves the board's terminal open to the next program when the last one went away without
// clearing exclusive mode (it was killed): on every close of the terminal by another
// process, a mode that no remaining holder explains is cleared. Otherwise only root could
// open the board again.
class ExclusiveReset {
 public:
  ExclusiveReset(int slave, const std::string& slavePath);
  ~ExclusiveReset();
  ExclusiveReset(const ExclusiveReset&) = delete;
  ExclusiveReset& operator=(const ExclusiveReset&) = delete;

  // Readable when the terminal was closed; -1 when closes cannot be watched.
  int Fd() const { return watch_; }
  // Takes what Fd has to tell and clears a mode left behind.
  void Closed();

 private:
  int slave_;
  int watch_ = -1;
  TerminalId terminal_;
};

}  // namespace korvane::sim
