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

// "COM1 to COM20": the names as a help text lists them.
inline std::string ComPortRange() {
  return ComPortName(1) + " to " + ComPortName(kComPortCount);
}

// n for "COM1" .. "COM20", written exactly so; 0 for every other name.
inline int ComPortNumber(const std::string& name) {
  for (int n = 1; n <= kComPortCount; ++n)
    if (name == ComPortName(n)) return n;
  return 0;
}

// The program's mapping. On Windows COMn is the device \\.\COMn. On other systems COMn is the
// virtual port VirtualPortDir()/COMn while its board runs (VirtualPortIn, in
// com_names_posix.h), none ("") when its board has gone, and /dev/ttyACM<n-1> otherwise.
std::string ComDevicePath(const std::string& name);

}  // namespace korvane
