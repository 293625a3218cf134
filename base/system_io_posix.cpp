// SPDX-License-Identifier: MIT
#include "base/system_io_posix.h"
#include "base/system_io.h"

#include <unistd.h>

#include <csignal>

namespace korvane {

// One write may take only part of the bytes, so the loop goes on from done until size is reached.
bool WriteAll(int fd, const char* bytes, size_t size) {
  for (size_t done = 0; done < size;) {
    const ssize_t n = RetryInterrupted([&] { return ::write(fd, bytes + done, size - done); });
    if (n < 0) return false;
    // A result of 0 sets no errno, so EIO gives the caller a reason.
    if (n == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

void IgnoreFileSizeSignal() {
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace korvane
