// SPDX-License-Identifier: MIT
#include "link/terminal_claim.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace korvane {

int ClaimTerminal(int fd, const std::string& path, const HolderRoots& roots, UucpLock& lock) {
  TerminalId terminal;
  if (!IdentifyTerminal(fd, path, terminal) || IsPtyMultiplexer(terminal.rdev) ||
      IsSystemTerminal(terminal.rdev))
    return ENOTTY;
  const TerminalHolders holders = FindHolders(roots, terminal, getpid());
  // Command lines written there would go to a shell, or to whatever runs in it.
  if (!holders.controlling.empty()) return EBUSY;
  if (!holders.open.empty()) return EBUSY;
  // Root's open passes a terminal's exclusive mode. A flag that no visible holder explains,
  // where every holder is visible, was left by a program that was killed: the port is free.
  int exclusive = 0;
  if (ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0 && !holders.complete) return EBUSY;
  return lock.Take(roots, terminal.path) ? 0 : EBUSY;
}

}  // namespace korvane
