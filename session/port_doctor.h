// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace korvane {

// How closely the system lets the doctor look at a port.
enum class PortView {
  // The device node, who may open it, its USB ids and every process or lock file that holds
  // it (POSIX systems).
  Examined,
  // Only what an open of the port finds: Windows keeps each port to one program and names
  // no holder.
  Opened,
};
// What this system's doctor sees.
extern const PortView kPortView;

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

// What one COM name leads to and why it may not open. Each view fills its own fields.
struct PortReport {
  std::string name;    // "COM3", or the device path given
  std::string device;  // the path opening it uses

  // PortView::Opened: "present", "in use", "missing", or the system's error.
  std::string state;

  // PortView::Examined:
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
  // What to do, one line each: none when the port should open, and none for a device that
  // is missing, the usual state of a port name, unless it is a board that has gone.
  std::vector<std::string> advice;
};

// ModemManager, which may grab a board for a few seconds after it is plugged in.
struct ModemManagerCheck {
  bool running = false;
  std::string hint;  // while it runs: the udev rule that keeps it away, with the board's ids
};

// What the doctor sees of every COM name, as closely as kPortView says.
struct ComPortsReport {
  std::vector<PortReport> ports;                  // COM1 to COM20, in order
  std::optional<ModemManagerCheck> modemManager;  // none where the system has none
};

// One port, leading to the device, as this system's doctor sees it. On POSIX systems the
// files are read below the folder that KORVANE_SYSTEM_ROOT names, if it is set.
PortReport ExaminePort(const std::string& name, const std::string& device);
// Whether ModemManager runs, where the system has it; ports tell the board's ids.
std::optional<ModemManagerCheck> CheckModemManager(const std::vector<PortReport>& ports);
// Every COM name and ModemManager.
ComPortsReport ExamineComPorts();

// Why the port, leading to the device, could not be opened with the system's error number
// error, and what to do: one line, as the doctor sees it.
std::string OpenFailureReason(const std::string& port, const std::string& device, int error);

// The USB serial number of the board behind the port, leading to the device, as the doctor
// reads it; empty when it has none or the system tells none.
std::string PortSerialNumber(const std::string& port, const std::string& device);

}  // namespace korvane
