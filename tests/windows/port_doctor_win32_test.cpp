// SPDX-License-Identifier: MIT
// The doctor's reasons for a port that does not open, by the system's error. Wine lets a
// second open of a port through, so no real open is refused as in use under it: the errors
// are handed in as the open reports them.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "base/system_error.h"
#include "session/port_doctor.h"

namespace korvane {
namespace {

TEST(PortDoctorWin32, TellsWhyAPortDidNotOpen) {
  const std::string device = "\\\\.\\COM7";
  const std::string missing =
      device + " does not exist; plug the board in, or see korvane-cli ports";
  const std::string inUse = device + " is in use by another program; see korvane-cli ports";
  const std::pair<DWORD, std::string> cases[] = {
      {ERROR_FILE_NOT_FOUND, missing},
      {ERROR_PATH_NOT_FOUND, missing},
      {ERROR_ACCESS_DENIED, inUse},
      {ERROR_SHARING_VIOLATION, inUse},
      {ERROR_GEN_FAILURE, device + ": " + SystemErrorText(ERROR_GEN_FAILURE)},
  };
  for (const auto& [error, reason] : cases)
    EXPECT_EQ(OpenFailureReason("COM7", device, static_cast<int>(error)), reason) << error;
}

TEST(PortDoctorWin32, SeesWhatAnOpenFinds) {
  EXPECT_EQ(kPortView, PortView::Opened);
  const PortReport missing = ExaminePort("COM7", "\\\\.\\COM7");
  EXPECT_EQ(missing.state, "missing");
  EXPECT_EQ(ExaminePort("NUL", "\\\\.\\NUL").state, "present");
  EXPECT_FALSE(CheckModemManager({missing}).has_value()) << "Windows has no ModemManager";
}

}  // namespace
}  // namespace korvane
