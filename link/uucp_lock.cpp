// SPDX-License-Identifier: MIT
#include "link/uucp_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "base/system_io_posix.h"

namespace korvane {

std::string UucpLockPath(const HolderRoots& roots, const std::string& devicePath) {
  std::string name = devicePath.starts_with("/dev/") ? devicePath.substr(5) : devicePath;
  if (name.starts_with('/')) name.erase(0, 1);
  for (char& c : name)
    if (c == '/') c = '_';
  return roots.lock + "/LCK.." + name;
}

bool ProcessRuns(const HolderRoots& roots, pid_t pid) {
  struct stat info {};
  if (stat((roots.proc + "/" + std::to_string(pid)).c_str(), &info) == 0) return true;
  // A proc tree mounted to hide other users' processes does not show every one that runs.
  return roots.proc == HolderRoots{}.proc && (kill(pid, 0) == 0 || errno == EPERM);
}

namespace {

// What the file at path holds: nothing when there is no such file, pid 0 when it names no
// process that can be read.
std::optional<UucpLockState> ReadLockFile(const std::string& path) {
  UucpLockState state;
  state.path = path;
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return std::nullopt;
    state.live = true;  // cannot be looked at: honoured
    return state;
  }
  if (S_ISDIR(info.st_mode)) {
    state.directory = true;
    return state;
  }
  // A link, FIFO or socket in the lock's place is no lock.
  if (!S_ISREG(info.st_mode)) return state;
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  char text[64] = {};
  const ssize_t n = fd < 0 ? -1 : RetryInterrupted([&] { return read(fd, text, sizeof text - 1); });
  if (fd >= 0) close(fd);
  // The number in decimal, blanks around it; other programs add lines after it.
  const long pid = n > 0 ? std::strtol(text, nullptr, 10) : 0;
  state.pid = pid > 0 && pid <= 0x7fffffff ? static_cast<pid_t>(pid) : 0;
  // One this user may not read is honoured; so is one that names no process while another
  // program may still be writing it.
  state.live =
      state.pid == 0 && (n < 0 || std::time(nullptr) - info.st_mtime <= kUucpLockWriteGraceSeconds);
  return state;
}

}  // namespace

std::optional<UucpLockState> ReadUucpLock(const HolderRoots& roots, const std::string& devicePath) {
  std::optional<UucpLockState> state = ReadLockFile(UucpLockPath(roots, devicePath));
  if (state && state->pid != 0) state->live = ProcessRuns(roots, state->pid);
  return state;
}

bool UucpLock::Take(const HolderRoots& roots, const std::string& devicePath) {
  Release();
  const std::string path = UucpLockPath(roots, devicePath);
  const std::string temporary = roots.lock + "/LTMP." + std::to_string(getpid());
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (const auto held = ReadUucpLock(roots, devicePath)) {
      if (held->live || held->directory) return false;
      // A stale lock that is not ours to remove keeps nothing out.
      if (unlink(path.c_str()) != 0 && errno != ENOENT) return true;
    }
    // Written whole under a name of its own, then linked into place: nobody reads half a
    // lock, and of two programs only one gets the name.
    unlink(temporary.c_str());
    const int fd =
        open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return true;  // no lock folder we may write to
    char text[16];
    const int length = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(getpid()));
    const bool written = WriteAll(fd, text, static_cast<size_t>(length));
    close(fd);
    const int linked = written ? link(temporary.c_str(), path.c_str()) : -1;
    const int error = errno;
    unlink(temporary.c_str());
    if (linked == 0) {
      path_ = path;
      return true;
    }
    if (!written || error != EEXIST) return true;
    // Another program took it meanwhile: look again at who holds it.
  }
  return false;
}

void UucpLock::Release() {
  if (path_.empty()) return;
  // Only while it is still ours: a forked child that ends must not remove its parent's lock.
  const std::optional<UucpLockState> held = ReadLockFile(path_);
  if (held && held->pid == getpid()) unlink(path_.c_str());
  path_.clear();
}

}  // namespace korvane
