// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>

namespace korvane {

// Maps a port name ("COM1" .. "COM20") to the device path that opening it uses; an empty
// result means the name has no device.
using ComPathResolver = std::function<std::string(const std::string& name)>;

// The port names are "COM1" .. "COM<kComPortCount>".
inline constexpr int kComPortCount = 20;

// The name of port n: "COM3" for 3.
inline std::string ComPortName(int n) {
  return "COM" + std::to_string(n);
}

// n for "COM1" .. "COM20", written exactly so; 0 for every other name.
inline int ComPortNumber(const std::string& name) {
  for (int n = 1; n <= kComPortCount; ++n)
    if (name == ComPortName(n)) return n;
  return 0;
}

// The program's mapping. On Windows COMn is the device \\.\COMn. On other systems COMn is the
// virtual port VirtualPortDir()/COMn while its board runs (VirtualPortIn), none ("") when its
// board has gone, and /dev/ttyACM<n-1> otherwise.
std::string ComDevicePath(const std::string& name);
// Not on Windows: the same mapping with the virtual ports looked up in virtualDir.
std::string ComDevicePathIn(const std::string& virtualDir, const std::string& name);

// Not on Windows: the directory that holds the virtual ports of this user:
// $XDG_RUNTIME_DIR/korvane when XDG_RUNTIME_DIR is set to an absolute path, else
// /run/user/<uid>/korvane.
std::string VirtualPortDir();

// Not on Windows: what a COM name is in virtualDir. A virtual port is a symlink there, in a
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
