// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "link/port_holders.h"
#include "link/uucp_lock.h"

namespace korvane {

// The checks that keep a port to this program beyond its own flock and TIOCEXCL, run on
// the device just opened (fd) by path. Refuses the multiplexer, a terminal that is some
// process's controlling terminal, one that another process has open, one left in exclusive
// mode by a holder that cannot be seen, and one that a live UUCP lock names; on success
// lock holds the device's UUCP lock. Returns 0, or the error number to report.
int ClaimTerminal(int fd, const std::string& path, const HolderRoots& roots, UucpLock& lock);

}  // namespace korvane
