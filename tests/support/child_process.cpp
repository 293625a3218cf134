// SPDX-License-Identifier: MIT
#include "tests/support/child_process.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvane {

// Carries a string out of a forked child through a pipe, and lets a process give up root.
std::string InChildProcess(const std::function<std::string()>& work) {
  int out[2];
  if (pipe(out) != 0) return "pipe failed";
  const pid_t child = fork();
  if (child < 0) return "fork failed";
  if (child == 0) {
    close(out[0]);
    const std::string report = work();
    // _exit skips the exit handlers and stdio buffers copied from the parent; a short write
    // becomes status 1.
    _exit(write(out[1], report.data(), report.size()) == static_cast<ssize_t>(report.size()) ? 0
                                                                                             : 1);
  }
  // The read loop below sees end of file only when no write end is open, this one included.
  close(out[1]);
  std::string report;
  char buffer[512];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
    report.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += "the child failed";
  return report;
}

bool DropRoot() {
  constexpr uid_t kNobody = 65534;
  if (geteuid() != 0) return true;
  // Groups go first: after setuid the process may no longer change them.
  return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0;
}

}  // namespace korvane
