// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "link/port_holders.h"

namespace korvane::sim {

// Watches the opens and closes of the board's terminal by the programs that use it. When the
// last one has gone, the board drops the answers it did not read, so the next program never
// gets them, and an exclusive mode that no remaining holder explains is cleared: the program
// was killed before it could clear it, and otherwise only root could open the board again.
class ClientWatch {
 public:
  ClientWatch(int slave, const std::string& slavePath);
  ~ClientWatch();
  ClientWatch(const ClientWatch&) = delete;
  ClientWatch& operator=(const ClientWatch&) = delete;

  // Readable when the terminal was opened or closed; -1 when that cannot be watched.
  int Fd() const { return watch_; }
  // What Fd has to tell: whether the last program that had the terminal open has closed it,
  // and whether another has opened it since.
  enum class Change { None, AllClosed, ReplacedByAnother };
  Change Closed();
  // Clears an exclusive mode that no program holding the terminal explains.
  void ClearLeftExclusiveMode();

 private:
  int slave_;
  int watch_ = -1;
  int opens_ = 0;  // the programs' opens not yet closed
  TerminalId terminal_;
};

}  // namespace korvane::sim
