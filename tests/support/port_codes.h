// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace korvane {

// The system's numbers that the port's errors carry, as each platform reports them.
struct PortCodes {
  int missing;   // opening a name that maps to no device
  int closed;    // any operation on a closed port
  int gone;      // a write after the device vanished
  int timedOut;  // a byte the device did not take in time
};
extern const PortCodes kPortCodes;

// "<what> (win error code: <code>)", the form of every port error.
inline std::string PortError(const std::string& what, int code) {
  return what + " (win error code: " + std::to_string(code) + ")";
}

}  // namespace korvane
