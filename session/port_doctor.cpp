// SPDX-License-Identifier: MIT
#include "session/port_doctor.h"

#include "link/com_names.h"

namespace korvane {

// Examines the COM names in number order, then passes the finished reports on, since the
// ModemManager hint needs their USB ids.
ComPortsReport ExamineComPorts() {
  ComPortsReport report;
  for (int n = 1; n <= kComPortCount; ++n) {
    const std::string name = ComPortName(n);
    report.ports.push_back(ExaminePort(name, ComDevicePath(name)));
  }
  report.modemManager = CheckModemManager(report.ports);
  return report;
}

}  // namespace korvane
