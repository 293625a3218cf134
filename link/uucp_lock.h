// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "link/port_holders.h"

namespace korvane {

// A UUCP lock file: programs that honour them keep out of a device while a live process
// has locked it. Its name is "LCK.." followed by the device's path below /dev with "/" as
// "_" (LCK..ttyACM0, LCK..pts_3); it holds the locking process's number in decimal.
std::string UucpLockPath(const SystemRoots& roots, const std::string& devicePath);

struct UucpLockState {
  std::string path;
  pid_t pid = 0;      // 0 when the file names no process number
  bool live = false;  // names a process that runs, or names none that can be read
};

// The lock file for the device, when there is one.
std::optional<UucpLockState> ReadUucpLock(const SystemRoots& roots, const std::string& devicePath);

// Whether a process runs, as the proc tree shows it.
bool ProcessRuns(const SystemRoots& roots, pid_t pid);

// The lock file of one open device, held by this process: Take writes it, the destructor and
// Release remove it.
class UucpLock {
 public:
  UucpLock() = default;
  ~UucpLock() { Release(); }
  UucpLock(const UucpLock&) = delete;
  UucpLock& operator=(const UucpLock&) = delete;

  // False when a live process holds the lock. A stale lock, one whose process has gone, is
  // removed first. Where no lock can be written (a lock folder that is missing or not ours
  // to write), the device is taken without one.
  bool Take(const SystemRoots& roots, const std::string& devicePath);
  void Release();

 private:
  std::string path_;
};

}  // namespace korvane
