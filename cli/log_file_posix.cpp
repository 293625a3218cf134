// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "cli/log_file.h"

namespace korvane::cli {

// O_NONBLOCK, so that a FIFO without a reader or a device that waits for a carrier does not
// hold up the open that finds out what it is; O_NOCTTY, so a terminal never becomes ours.
std::FILE* LogFile::OpenRegular(const std::string& path) {
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0666);
  struct stat info {};
  if (fd < 0) {
    // A FIFO without a reader refuses a write-only open: it is no regular file all the same.
    if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) errno = EINVAL;
    return nullptr;
  }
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
