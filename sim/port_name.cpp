// SPDX-License-Identifier: MIT
#include "sim/port_name.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "base/system_io_posix.h"
#include "link/com_names.h"
#include "link/com_names_posix.h"

namespace korvane::sim {

namespace {

// A directory of ours that nobody else may write to; false when that cannot be had.
bool PrivateDir(const std::string& dir) {
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info {};
  if (lstat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid())
    return false;
  return (info.st_mode & 07777) == 0700 || chmod(dir.c_str(), 0700) == 0;
}

pid_t PidIn(int fd) {
  char text[32] = {};
  const ssize_t n = RetryInterrupted([&] { return pread(fd, text, sizeof text - 1, 0); });
  return n > 0 ? static_cast<pid_t>(std::strtol(text, nullptr, 10)) : 0;
}

}  // namespace

PortName::Result PortName::Register(int com, const std::string& slavePath) {
  const std::string dir = VirtualPortDir();
  const std::string parent = dir.substr(0, dir.rfind('/'));
  // The runtime directory is normally there already; it is made only when missing.
  if (mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST) return Result::Failed;
  if (!PrivateDir(dir)) return Result::Failed;
  const std::string link = dir + "/" + ComPortName(com);
  const std::string lockPath = VirtualPortLockPath(link);
  // A board that ends removes its lock file: one opened just before that is no longer the
  // name's, and is opened anew.
  int lock = -1;
  for (int attempt = 0; attempt < 100 && lock < 0; ++attempt) {
    lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock < 0) return Result::Failed;
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (RetryInterrupted([&] { return fcntl(lock, F_OFD_SETLK, &whole); }) != 0) {
      const int error = errno;
      holder_ = PidIn(lock);
      close(lock);
      errno = error;
      return error == EAGAIN || error == EACCES ? Result::InUse : Result::Failed;
    }
    struct stat held {
    }, named{};
    if (fstat(lock, &held) != 0 || lstat(lockPath.c_str(), &named) != 0 ||
        held.st_ino != named.st_ino || held.st_dev != named.st_dev) {
      close(lock);
      lock = -1;
    }
  }
  if (lock < 0) return Result::Failed;
  lock_ = lock;
  lockPath_ = lockPath;
  const std::string pid = std::to_string(getpid()) + "\n";
  if (ftruncate(lock_, 0) != 0 || pwrite(lock_, pid.data(), pid.size(), 0) < 0)
    return Result::Failed;
  // With the name locked, a link already there was left by a board that was killed.
  struct stat info {};
  if (lstat(link.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) unlink(link.c_str());
  if (symlink(slavePath.c_str(), link.c_str()) != 0) return Result::Failed;
  link_ = link;
  slavePath_ = slavePath;
  return Result::Registered;
}

PortName::~PortName() {
  // Removes the link only while it is still ours.
  if (!link_.empty()) {
    char target[PATH_MAX];
    const ssize_t n = readlink(link_.c_str(), target, sizeof target - 1);
    if (n > 0 && std::string(target, static_cast<size_t>(n)) == slavePath_) unlink(link_.c_str());
  }
  // Removed while still locked, so no other board holds a lock on it.
  if (lock_ >= 0) {
    unlink(lockPath_.c_str());
    close(lock_);
  }
}

}  // namespace korvane::sim
