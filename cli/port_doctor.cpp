// SPDX-License-Identifier: MIT
#include "cli/port_doctor.h"

#include <cerrno>
#include <cstring>

namespace korvane::cli {

// Turns the error number of a failed open into one line that names the device path, or the port
// when the path is empty; a number without a case of its own gets the system's text for it.
std::string OpenFailureReason(const std::string& port, const std::string& path, int error) {
  const std::string device = path.empty() ? port : path;
  switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return device + " does not exist; plug the board in, or see korvane-cli ports";
    case EACCES:
    case EPERM:
      return "no permission to open " + device + "; see korvane-cli ports";
    case EWOULDBLOCK:
    case EBUSY:
      return device + " is in use by another program; see korvane-cli ports";
    case ENOTTY:
      return device + " is not a serial port";
    default:
      return device + ": " + std::strerror(error);
  }
}

}  // namespace korvane::cli
