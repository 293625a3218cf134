// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <fstream>
#include <string>

namespace korvane::bench {

// A "Key: value" field of a process's status file, such as "VmHWM:" (peak resident memory,
// KiB) or "VmRSS:"; -1 when the process or the field is gone.
inline long StatusKiB(const std::string& pid, const std::string& key) {
  std::ifstream status("/proc/" + pid + "/status");
  std::string word;
  long value = -1;
  while (status >> word)
    if (word == key && status >> value) return value;
  return -1;
}

// Bytes that a process has read from any descriptor so far.
inline long BytesRead(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string key;
  long value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return -1;
}

}  // namespace korvane::bench
