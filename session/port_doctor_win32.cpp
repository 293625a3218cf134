// SPDX-License-Identifier: MIT
// The port doctor on Windows: the system keeps every port to one program and names no
// holder, so a port is present, in use or missing, as an open of it finds.
#include <windows.h>

#include "base/system_error.h"
#include "base/wide_text_win32.h"
#include "session/port_doctor.h"

namespace korvane {

namespace {

enum class OpenOutcome { Opens, InUse, Missing, Failed };

OpenOutcome Outcome(DWORD error) {
  switch (error) {
    case ERROR_SUCCESS:
      return OpenOutcome::Opens;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return OpenOutcome::InUse;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return OpenOutcome::Missing;
    default:
      return OpenOutcome::Failed;
  }
}

// Opened as the port itself opens it: a device another program holds refuses the open.
DWORD TryOpen(const std::string& device) {
  const HANDLE h = CreateFileW(Widen(device).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  if (h == INVALID_HANDLE_VALUE) return GetLastError();
  CloseHandle(h);
  return ERROR_SUCCESS;
}

}  // namespace

const PortView kPortView = PortView::Opened;

PortReport ExaminePort(const std::string& name, const std::string& device) {
  PortReport report;
  report.name = name;
  report.device = device;
  const DWORD error = TryOpen(device);
  switch (Outcome(error)) {
    case OpenOutcome::Opens:
      report.state = "present";
      break;
    case OpenOutcome::InUse:
      report.state = "in use";
      break;
    case OpenOutcome::Missing:
      report.state = "missing";
      break;
    case OpenOutcome::Failed:
      report.state =
          "error " + std::to_string(error) + ": " + SystemErrorText(static_cast<int>(error));
  }
  return report;
}

std::optional<ModemManagerCheck> CheckModemManager(const std::vector<PortReport>&) {
  return std::nullopt;
}

std::string OpenFailureReason(const std::string&, const std::string& device, int error) {
  switch (Outcome(static_cast<DWORD>(error))) {
    case OpenOutcome::Missing:
      return device + " does not exist; plug the board in, or see korvane-cli ports";
    case OpenOutcome::InUse:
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
