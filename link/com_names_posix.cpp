// SPDX-License-Identifier: MIT
#include "link/com_names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace korvane {

namespace {

// Only a directory that nobody else can write to may redirect a port name, and only to a
// character device.
bool IsVirtualPort(const std::string& dir, const std::string& link) {
  struct stat info {};
  if (lstat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() ||
      (info.st_mode & 07777) != 0700)
    return false;
  if (lstat(link.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return false;
  return stat(link.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

}  // namespace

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
  const std::string link = virtualDir + "/" + name;
  if (IsVirtualPort(virtualDir, link)) return link;
  return "/dev/ttyACM" + std::to_string(n - 1);
}

std::string ComDevicePath(const std::string& name) {
  return ComDevicePathIn(VirtualPortDir(), name);
}

}  // namespace korvane
