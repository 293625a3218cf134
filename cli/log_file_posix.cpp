// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "cli/log_file.h"

namespace korvane::cli {

// What is there already is judged before any open: opening another board's serial port
// would raise its modem lines, which resets many boards. O_NONBLOCK, so that what takes the
// path's place meanwhile (a FIFO without a reader, a device that waits for a carrier) does
// not hold up the open; O_NOCTTY, so a terminal never becomes ours; fstat then judges it.
std::FILE* LogFile::OpenRegular(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    errno = EINVAL;
    return nullptr;
  }
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const int error = S_ISREG(info.st_mode) ? errno : EINVAL;
    ::close(fd);
    errno = error;
    return nullptr;
  }
  std::FILE* file = fdopen(fd, "a");
  if (file == nullptr) ::close(fd);
  return file;
}

}  // namespace korvane::cli
