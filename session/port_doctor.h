// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace korvane {

// Where the doctor reads the system's files: the folder that stands for "/", empty for the
// real system. Tests build a made-up /sys, /dev, /proc, /etc and /run/lock below a folder of
// their own and name it in KORVANE_SYSTEM_ROOT; the holder checks look below it as well
// (HolderRootsBelow).
struct HostFiles {
  std::string root;
  std::string Path(const std::string& absolute) const { return root + absolute; }
};
HostFiles HostFilesFromEnvironment();

struct UsbDevice {
  std::string vendorId;
  std::string productId;
  std::string manufacturer;
  std::string product;
  std::string serial;
};

// Whether this user may open the device, and if not, why.
struct PortAccess {
  bool mayOpen = false;
  std::string user;
  std::string owner;
  std::string group;
  bool inGroup = false;        // this login session has the group
  bool listedInGroup = false;  // the group list names the user (a new login brings it)
};

struct PortHolder {
  pid_t pid = 0;
  std::string name;
  std::string how;  // "has it open", "has it as controlling terminal", "lock file"
};

// What one COM name leads to and why it may not open.
struct PortReport {
  std::string name;    // "COM3", or the device path given
  std::string device;  // the path opening it uses
  bool virtualBoard = false;
  bool gone = false;   // a virtual board's link that no running board holds
  std::string target;  // the terminal a registered virtual board leads to
  bool exists = false;
  bool terminal = false;  // a character device, as a serial port is
  std::optional<UsbDevice> usb;
  std::string byId;  // its name in /dev/serial/by-id, if it has one
  PortAccess access;
  std::vector<PortHolder> holders;
  std::string staleLock;     // a lock file left by a process that has ended, or naming none
  std::string blockingLock;  // a folder where the lock file belongs, which keeps all out
};

PortReport ExaminePort(const HostFiles& host, const std::string& name, const std::string& device);
// COM1 to COM20, in order.
std::vector<PortReport> ExamineComPorts(const HostFiles& host);
bool ModemManagerRuns(const HostFiles& host);

// What to do about the report's port, one line each; none when it should open.
std::vector<std::string> Advice(const PortReport& report);
// The hint for a system where ModemManager runs, with the ids of the board when known.
std::string ModemManagerHint(const std::optional<UsbDevice>& usb);

// Why the port, leading to the device, could not be opened with the system's error number
// error, and what to do: one line, as the doctor sees it.
std::string OpenFailureReason(const std::string& port, const std::string& device, int error);

// The USB serial number of the board behind the port, leading to the device, as the doctor
// reads it; empty when it has none or the system tells none.
std::string PortSerialNumber(const std::string& port, const std::string& device);

}  // namespace korvane
