// SPDX-License-Identifier: MIT
// The port doctor on Windows: the system keeps every port to one program and names no
// holder, so a port is present, in use or missing.
#include <windows.h>

#include "base/system_error.h"
#include "session/port_doctor.h"

namespace korvane {

std::string OpenFailureReason(const std::string&, const std::string& device, int error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return device + " does not exist; plug the board in, or see korvane-cli ports";
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return device + " is in use by another program; see korvane-cli ports";
    default:
      return device + ": " + SystemErrorText(error);
  }
}

// The system names no USB device behind a COM port without the setup API, which the doctor
// does not use on Windows.
std::string PortSerialNumber(const std::string&, const std::string&) {
  return {};
}

}  // namespace korvane
