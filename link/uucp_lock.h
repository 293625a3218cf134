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
std::string UucpLockPath(const HolderRoots& roots, const std::string& devicePath);

struct UucpLockState {
  std::string path;
  pid_t pid = 0;  // 0 when the file names no process number
  // Names a process that runs, or cannot be read, or names none but may still be being
  // written (it changed within kUucpLockWriteGraceSeconds).
  bool live = false;
  bool directory = false;  // a folder in the lock's place: no lock, but nothing can replace it
};

// How long a lock file that names no process may still be one that another program is
// writing; after that it is stale (empty, garbage) and may be taken over.
inline constexpr int kUucpLockWriteGraceSeconds = 1;

// The lock file for the device, when there is one.
std::optional<UucpLockState> ReadUucpLock(const HolderRoots& roots, const std::string& devicePath);

// Whether a process runs, as the proc tree shows it.
bool ProcessRuns(const HolderRoots& roots, pid_t pid);

// The lock file of one open device, held by this process: Take writes it, the destructor and
// Release remove it.
class UucpLock {
 public:
  UucpLock() = default;
  ~UucpLock() { Release(); }
  UucpLock(const UucpLock&) = delete;
  UucpLock& operator=(const UucpLock&) = delete;

  // False when a live process holds the lock, or when a folder stands in its place. A stale
  // lock, one whose process has gone or that names no process, is removed first. Where no lock can
  // be written (a lock folder that is missing or not ours to write), the device is taken without
  // one.
  bool Take(const HolderRoots& roots, const std::string& devicePath);
  void Release();

 private:
  std::string path_;
};

}  // namespace korvane
