// SPDX-License-Identifier: MIT
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "link/holder_roots.h"

namespace korvane {

// A terminal device as the checks know it.
struct TerminalId {
  std::string path;   // its own path, as processes' descriptors name it: "/dev/pts/3"
  dev_t rdev = 0;     // its device number
  dev_t dev = 0;      // the file system of its node and the node itself: two instances
  ino_t ino = 0;      // of the pseudo-terminal file system may both have a /dev/pts/3
  int ptyIndex = -1;  // N for /dev/pts/N, else -1
};

// The terminal behind fd, opened by path (a symlink is followed). False when it is none.
bool IdentifyTerminal(int fd, const std::string& path, TerminalId& id);
// The node at path as the checks know a terminal, from its stat without opening it (an
// open can reset a board); any kind of node. False when path does not resolve.
bool DescribeNode(const struct stat& info, const std::string& path, TerminalId& id);
// True for the pseudo-terminal multiplexer (/dev/ptmx, /dev/pts/ptmx), which opens a new
// pseudo-terminal rather than a device.
bool IsPtyMultiplexer(dev_t rdev);
// True for a terminal that is no serial line: the system console (/dev/console), the
// current process's terminal (/dev/tty) and the virtual terminals (/dev/tty0 to /dev/tty63).
// Command lines written there would go to the screen and whatever runs on it.
bool IsSystemTerminal(dev_t rdev);

struct ProcessRef {
  pid_t pid = 0;
  std::string name;  // the process's command name
};

// Who has a terminal, as far as the proc tree shows it to this user.
struct TerminalHolders {
  // Other processes with the device open. A process that holds the master side of a
  // pseudo-terminal is the device itself: its own descriptors of the terminal are not
  // counted here.
  std::vector<ProcessRef> open;
  // Processes that hold the master side of the pseudo-terminal.
  std::vector<ProcessRef> masters;
  // Processes whose controlling terminal it is (every user may see those).
  std::vector<ProcessRef> controlling;
  // Whether every process's descriptors could be read; if not, open may miss some.
  bool complete = true;
};

// Looks through every process; self, the caller, never counts as one that has the device
// open or its master side, only as one whose controlling terminal it is.
TerminalHolders FindHolders(const HolderRoots& roots, const TerminalId& terminal, pid_t self);

}  // namespace korvane
