// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <unistd.h>

#include <csignal>

#include "cli/output.h"

namespace korvane::cli {

namespace {

bool closedAtStart[3] = {false, false, false};

}  // namespace

void PrepareStandardStreams() {
  for (int fd = 0; fd < 3; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0) continue;
    // The lowest free number: fd itself, as every lower one is open by now.
    closedAtStart[fd] = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) == fd;
  }
  std::signal(SIGPIPE, SIG_IGN);
}

bool StandardStreamWasClosed(int fd) {
  return fd >= 0 && fd < 3 && closedAtStart[fd];
}

}  // namespace korvane::cli
