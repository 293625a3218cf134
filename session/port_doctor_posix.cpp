// SPDX-License-Identifier: MIT
#include "session/port_doctor.h"

#include <dirent.h>
#include <grp.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "link/com_names.h"
#include "link/com_names_posix.h"
#include "link/port_holders.h"
#include "link/uucp_lock.h"

namespace korvane {

namespace {

// Where the doctor reads the system's files: the folder that stands for "/", empty for the
// real system. Tests build a made-up /sys, /dev, /proc, /etc and /run/lock below a folder of
// their own and name it in KORVANE_SYSTEM_ROOT; the holder checks look below it as well.
struct HostFiles {
  std::string root;
  std::string Path(const std::string& absolute) const { return root + absolute; }
};

HostFiles HostFilesFromEnvironment() {
  const char* root = std::getenv("KORVANE_SYSTEM_ROOT");
  return HostFiles{root != nullptr ? root : ""};
}

std::string FirstLine(const std::string& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir))
    if (entry->d_name[0] != '.') names.push_back(entry->d_name);
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

std::string BaseName(const std::string& path) {
  return path.substr(path.find_last_of('/') + 1);
}

// Who this process is, as the proc tree tells it: the effective user and every group.
struct Identity {
  uid_t uid = 0;
  std::vector<gid_t> groups;
};

Identity ReadIdentity(const HostFiles& host) {
  Identity identity{geteuid(), {}};
  std::ifstream status(host.Path("/proc/self/status"));
  for (std::string line; std::getline(status, line);) {
    std::istringstream fields(line);
    std::string key;
    fields >> key;
    unsigned long real = 0, effective = 0;
    if (key == "Uid:" && fields >> real >> effective) identity.uid = effective;
    if (key == "Gid:" && fields >> real >> effective) identity.groups.push_back(effective);
    if (key == "Groups:")
      for (unsigned long gid; fields >> gid;) identity.groups.push_back(gid);
  }
  return identity;
}

// Names from the user and group lists: the system's own for the real system, the files
// below a made-up root otherwise.
struct Names {
  std::string user;     // this user's name
  gid_t userGroup = 0;  // this user's primary group
  std::string owner;    // the device's owner
  std::string group;    // the device's group
  bool listed = false;  // the device's group lists this user
};

template <class Entry, class Visit>
void ForEachEntry(const std::string& file, Entry* (*next)(FILE*), Visit visit) {
  FILE* in = std::fopen(file.c_str(), "re");
  if (in == nullptr) return;
  while (const Entry* entry = next(in)) visit(*entry);
  std::fclose(in);
}

template <class Visit>
void ForEachUser(const HostFiles& host, Visit visit) {
  if (!host.root.empty()) return ForEachEntry<passwd>(host.Path("/etc/passwd"), fgetpwent, visit);
  setpwent();
  while (const passwd* entry = getpwent()) visit(*entry);
  endpwent();
}

template <class Visit>
void ForEachGroup(const HostFiles& host, Visit visit) {
  if (!host.root.empty())
    return ForEachEntry<struct group>(host.Path("/etc/group"), fgetgrent, visit);
  setgrent();
  while (const struct group* entry = getgrent()) visit(*entry);
  endgrent();
}

Names LookUpNames(const HostFiles& host, uid_t uid, uid_t owner, gid_t groupId) {
  Names names;
  names.owner = std::to_string(owner);
  names.group = std::to_string(groupId);
  ForEachUser(host, [&](const passwd& entry) {
    if (entry.pw_uid == uid) {
      names.user = entry.pw_name;
      names.userGroup = entry.pw_gid;
    }
    if (entry.pw_uid == owner) names.owner = entry.pw_name;
  });
  ForEachGroup(host, [&](const struct group& entry) {
    if (entry.gr_gid != groupId) return;
    names.group = entry.gr_name;
    for (char** member = entry.gr_mem; *member != nullptr; ++member)
      if (!names.user.empty() && names.user == *member) names.listed = true;
  });
  if (names.user.empty()) names.user = std::to_string(uid);
  names.listed = names.listed || names.userGroup == groupId;
  return names;
}

// Read and write permission for this user, from the device's owner, group and mode.
PortAccess ReadAccess(const HostFiles& host, const struct stat& info) {
  const Identity me = ReadIdentity(host);
  const Names names = LookUpNames(host, me.uid, info.st_uid, info.st_gid);
  PortAccess access;
  access.user = names.user;
  access.owner = names.owner;
  access.group = names.group;
  access.inGroup = std::find(me.groups.begin(), me.groups.end(), info.st_gid) != me.groups.end();
  access.listedInGroup = names.listed;
  mode_t needed = S_IROTH | S_IWOTH;
  if (me.uid == info.st_uid) {
    needed = S_IRUSR | S_IWUSR;
  } else if (access.inGroup) {
    needed = S_IRGRP | S_IWGRP;
  }
  access.mayOpen = me.uid == 0 || (info.st_mode & needed) == needed;
  return access;
}

// The USB device a tty belongs to: the first folder up from its sysfs device that carries
// the USB ids.
std::optional<UsbDevice> ReadUsbDevice(const HostFiles& host, const std::string& tty) {
  char* real = realpath(host.Path("/sys/class/tty/" + tty + "/device").c_str(), nullptr);
  if (real == nullptr) return std::nullopt;
  std::string folder = real;
  std::free(real);
  for (int up = 0; up < 4 && folder.size() > 1; ++up) {
    const std::string vendor = FirstLine(folder + "/idVendor");
    if (!vendor.empty())
      return UsbDevice{vendor, FirstLine(folder + "/idProduct"),
                       FirstLine(folder + "/manufacturer"), FirstLine(folder + "/product"),
                       FirstLine(folder + "/serial")};
    folder = folder.substr(0, folder.find_last_of('/'));
  }
  return std::nullopt;
}

// The /dev/serial/by-id name whose link leads to the tty.
std::string ByIdName(const HostFiles& host, const std::string& tty) {
  const std::string folder = host.Path("/dev/serial/by-id");
  for (const std::string& entry : Entries(folder)) {
    char target[4096];
    const ssize_t n = readlink((folder + "/" + entry).c_str(), target, sizeof target - 1);
    if (n > 0 && BaseName(std::string(target, static_cast<size_t>(n))) == tty)
      return "/dev/serial/by-id/" + entry;
  }
  return {};
}

// Who holds the device at path: processes that have it open or as their controlling
// terminal (a pseudo-terminal's own board, which holds its master side, does not count),
// and a live lock file; a lock file whose process has ended is noted apart.
void ReadHolders(const HostFiles& host, const std::string& path, const struct stat& info,
                 PortReport& report) {
  const HolderRoots roots = HolderRootsBelow(host.root);
  TerminalId terminal;
  if (!DescribeNode(info, path, terminal)) return;
  const TerminalHolders holders = FindHolders(roots, terminal, getpid());
  for (const ProcessRef& p : holders.open) report.holders.push_back({p.pid, p.name, "has it open"});
  for (const ProcessRef& p : holders.controlling)
    report.holders.push_back({p.pid, p.name, "has it as its controlling terminal"});
  const std::optional<UucpLockState> lock =
      ReadUucpLock(roots, report.virtualBoard ? report.target : report.device);
  if (!lock) return;
  const std::string shown = lock->path.substr(host.root.size());
  if (lock->directory) {
    report.blockingLock = shown;
  } else if (!lock->live) {
    report.staleLock = shown;
  } else if (std::none_of(report.holders.begin(), report.holders.end(),
                          [&](const PortHolder& h) { return h.pid == lock->pid; })) {
    report.holders.push_back({lock->pid,
                              FirstLine(roots.proc + "/" + std::to_string(lock->pid) + "/comm"),
                              "holds its lock file " + shown});
  }
}

PortReport Examine(const HostFiles& host, const std::string& name, const std::string& device) {
  PortReport report;
  report.name = name;
  report.device = device;
  const std::string virtualDir = VirtualPortDir();
  report.virtualBoard = device.starts_with(virtualDir + "/");
  // The mapping leads nowhere from a link whose board has gone; the report names the link.
  if (ComPortNumber(name) != 0 && VirtualPortIn(virtualDir, name) == VirtualPort::Gone) {
    report.virtualBoard = report.gone = true;
    report.device = virtualDir + "/" + name;
    return report;
  }
  // Devices are looked for below the root; a registered board's terminal is where it is.
  const std::string path = report.virtualBoard ? device : host.Path(device);
  if (report.virtualBoard) {
    char* real = realpath(device.c_str(), nullptr);
    if (real != nullptr) report.target = real;
    std::free(real);
  }
  struct stat info {};
  report.exists = stat(path.c_str(), &info) == 0;
  if (!report.exists) return report;
  report.terminal = S_ISCHR(info.st_mode);
  report.access = ReadAccess(host, info);
  ReadHolders(host, path, info, report);
  if (!report.virtualBoard) {
    report.usb = ReadUsbDevice(host, BaseName(device));
    report.byId = ByIdName(host, BaseName(device));
  }
  return report;
}

bool ModemManagerRuns(const HostFiles& host) {
  const std::string proc = host.Path("/proc");
  for (const std::string& pid : Entries(proc))
    if (pid.find_first_not_of("0123456789") == std::string::npos &&
        FirstLine(proc + "/" + pid + "/comm") == "ModemManager")
      return true;
  return false;
}

std::string ModemManagerHint(const std::optional<UsbDevice>& usb) {
  const std::string vendor = usb ? usb->vendorId : "<vendor id>";
  const std::string product = usb ? usb->productId : "<product id>";
  return "ModemManager runs and may grab the board for a few seconds after it is plugged in; "
         "keep it away with a udev rule in /etc/udev/rules.d/99-korvane.rules: "
         "ATTRS{idVendor}==\"" +
         vendor + "\", ATTRS{idProduct}==\"" + product +
         "\", ENV{ID_MM_DEVICE_IGNORE}=\"1\", then sudo udevadm control --reload and plug "
         "the board in again";
}

std::vector<std::string> Advice(const PortReport& report) {
  std::vector<std::string> advice;
  if (report.virtualBoard && (report.gone || !report.exists)) {
    const int n = ComPortNumber(report.name);
    advice.push_back("its simulated board is gone; start korvane-sim" +
                     (n != 0 ? " --com " + std::to_string(n) : std::string()) + " again");
    return advice;
  }
  if (!report.exists) {
    advice.push_back(report.device + " does not exist; plug the board in");
    return advice;
  }
  const PortAccess& access = report.access;
  if (!access.mayOpen) {
    if (access.inGroup) {
      advice.push_back("group " + access.group + " may not read and write " + report.device +
                       "; ask the administrator to fix its mode");
    } else if (access.listedInGroup) {
      advice.push_back("you are in group " + access.group + ", which owns " + report.device +
                       ", since after this login: log out and in again");
    } else {
      advice.push_back("you are not in group " + access.group + ", which owns " + report.device +
                       ": sudo usermod -aG " + access.group + " " + access.user +
                       ", then log out and in again");
    }
  }
  if (!report.blockingLock.empty())
    advice.push_back(
        "a folder stands where its lock file belongs and keeps every program "
        "out: remove it (sudo rmdir " +
        report.blockingLock + ")");
  for (const PortHolder& holder : report.holders)
    advice.push_back("process " + std::to_string(holder.pid) + " (" + holder.name + ") " +
                     holder.how + "; end it or close the port there");
  return advice;
}

}  // namespace

const PortView kPortView = PortView::Examined;

PortReport ExaminePort(const std::string& name, const std::string& device) {
  PortReport report = Examine(HostFilesFromEnvironment(), name, device);
  // A missing device is the usual state of a port name; only a present one, or a board that
  // has gone, gets advice.
  if (report.exists || report.gone) report.advice = Advice(report);
  return report;
}

std::optional<ModemManagerCheck> CheckModemManager(const std::vector<PortReport>& ports) {
  ModemManagerCheck check;
  check.running = ModemManagerRuns(HostFilesFromEnvironment());
  if (!check.running) return check;
  std::optional<UsbDevice> usb;
  for (const PortReport& port : ports)
    if (port.usb && !usb) usb = port.usb;
  check.hint = ModemManagerHint(usb);
  return check;
}

std::string OpenFailureReason(const std::string& port, const std::string& device, int error) {
  // Whatever else holds it, a device that is no terminal is no port.
  if (error == ENOTTY) return device + " is not a serial port";
  const PortReport report = Examine(HostFilesFromEnvironment(), port, device);
  const std::vector<std::string> advice = Advice(report);
  if (!advice.empty()) return advice.front();
  if (error == EWOULDBLOCK || error == EBUSY)
    return device + " is in use by a program this user cannot see; see korvane-cli ports";
  return device + ": " + std::strerror(error);
}

std::string PortSerialNumber(const std::string& port, const std::string& device) {
  const PortReport report = Examine(HostFilesFromEnvironment(), port, device);
  return report.usb ? report.usb->serial : std::string();
}

}  // namespace korvane
