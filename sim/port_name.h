// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <string>

namespace korvane::sim {

// A board's port name COMn: a symlink to its terminal end in the user's folder of virtual
// ports, and beside it a lock file (COMn.lock) that the board holds locked for its whole
// life, so no second board takes a name in use and the programs follow the link only while
// the board runs. Both go when the board ends; a board killed outright leaves them, and the
// next board on the name takes them over.
class PortName {
 public:
  enum class Result { Registered, InUse, Failed };

  PortName() = default;
  ~PortName();
  PortName(const PortName&) = delete;
  PortName& operator=(const PortName&) = delete;

  // Registers COMn for the terminal end slavePath. A link that no running board holds is
  // replaced; errno tells why after Failed.
  Result Register(int com, const std::string& slavePath);
  // The process number of the board that holds the name, after InUse; 0 when unknown.
  pid_t Holder() const { return holder_; }

 private:
  std::string link_;
  std::string lockPath_;
  std::string slavePath_;
  int lock_ = -1;
  pid_t holder_ = 0;
};

}  // namespace korvane::sim
