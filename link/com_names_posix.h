// SPDX-License-Identifier: MIT
#pragma once

// The COM-name mapping's part that only POSIX systems have: the virtual ports of the
// simulated boards, which Windows has no counterpart of.

#include <string>

namespace korvane {

// The same mapping with the virtual ports looked up in virtualDir.
std::string ComDevicePathIn(const std::string& virtualDir, const std::string& name);

// The directory that holds the virtual ports of this user:
// $XDG_RUNTIME_DIR/korvane when XDG_RUNTIME_DIR is set to an absolute path, else
// /run/user/<uid>/korvane.
std::string VirtualPortDir();

// What a COM name is in virtualDir. A virtual port is a symlink there, in a
// directory owned by the user with mode 0700; it leads to its board while the board runs,
// which it shows by holding a lock on the file beside the link (VirtualPortLockPath) and by
// the link leading to a character device. A link left by a board that was killed is Gone:
// its terminal's number may belong to another board by now.
enum class VirtualPort { None, Live, Gone };
VirtualPort VirtualPortIn(const std::string& virtualDir, const std::string& name);
// The lock file beside a virtual port's link.
inline std::string VirtualPortLockPath(const std::string& link) {
  return link + ".lock";
}

}  // namespace korvane
