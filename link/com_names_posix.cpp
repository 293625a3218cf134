// SPDX-License-Identifier: MIT
#include "link/com_names_posix.h"
#include "link/com_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace korvane {

namespace {

// Only a directory that nobody else can write to may redirect a port name.
bool IsPrivateDir(const std::string& dir) {
  struct stat info {};
  return lstat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
         (info.st_mode & 07777) == 0700;
}

// Whether a process holds a lock on the file, as a running board holds its lock file. The
// lock is an open file description's, so a board in this very process counts too.
bool LockHeld(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock query {};
  query.l_type = F_WRLCK;
  query.l_whence = SEEK_SET;
  const bool held = fcntl(fd, F_OFD_GETLK, &query) == 0 && query.l_type != F_UNLCK;
  close(fd);
  return held;
}

}  // namespace

VirtualPort VirtualPortIn(const std::string& virtualDir, const std::string& name) {
  const std::string link = virtualDir + "/" + name;
  struct stat info {};
  if (ComPortNumber(name) == 0 || !IsPrivateDir(virtualDir) || lstat(link.c_str(), &info) != 0 ||
      !S_ISLNK(info.st_mode))
    return VirtualPort::None;
  return LockHeld(VirtualPortLockPath(link)) && stat(link.c_str(), &info) == 0 &&
                 S_ISCHR(info.st_mode)
             ? VirtualPort::Live
             : VirtualPort::Gone;
}

std::string VirtualPortDir() {
  // A relative XDG_RUNTIME_DIR is invalid and ignored, as the base directory rules say.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string base = runtime != nullptr && runtime[0] == '/'
                               ? std::string(runtime)
                               : "/run/user/" + std::to_string(getuid());
  return base + "/korvane";
}

std::string ComDevicePathIn(const std::string& virtualDir, const std::string& name) {
  const int n = ComPortNumber(name);
  if (n == 0) return {};
  switch (VirtualPortIn(virtualDir, name)) {
    case VirtualPort::Live:
      return virtualDir + "/" + name;
    case VirtualPort::Gone:
      return {};
    case VirtualPort::None:
      break;
  }
  return "/dev/ttyACM" + std::to_string(n - 1);
}

std::string ComDevicePath(const std::string& name) {
  return ComDevicePathIn(VirtualPortDir(), name);
}

}  // namespace korvane
