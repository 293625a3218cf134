// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace korvane {

// Where the holder checks see other holders of a device: the system's processes and its
// UUCP lock files; tests point them at trees of their own. Only POSIX systems have the
// checks (link/port_holders.h); Windows refuses a second open by itself and ignores these.
struct HolderRoots {
  std::string proc = "/proc";
  std::string lock = "/run/lock";
};
// The same places below root, a folder that stands for "/" ("" for the system itself).
inline HolderRoots HolderRootsBelow(const std::string& root) {
  HolderRoots roots;
  roots.proc.insert(0, root);
  roots.lock.insert(0, root);
  return roots;
}

}  // namespace korvane
