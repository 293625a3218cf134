// SPDX-License-Identifier: MIT
#include "tests/support/other_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <stdexcept>

namespace korvane {

// Forks a holder process and talks to it over two pipes: one byte on ready says whether take
// succeeded, and closing release_ tells the holder to exit.
OtherProcess::OtherProcess(const std::function<bool()>& take) {
  int ready[2], release[2];
  if (pipe(ready) != 0 || pipe(release) != 0) throw std::runtime_error("pipe failed");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    if (dup2(ready[1], STDOUT_FILENO) < 0 || dup2(release[0], STDIN_FILENO) < 0) _exit(1);
    // This also closes the child's copy of release[1]; with it open, the read loop below would
    // never see end of file.
    close_range(STDERR_FILENO + 1, UINT_MAX, 0);
    const char got = take() ? 'y' : 'n';
    if (write(STDOUT_FILENO, &got, 1) != 1) _exit(1);
    char byte;
    while (read(STDIN_FILENO, &byte, 1) > 0) {
    }
    _exit(0);
  }
  close(ready[1]);
  close(release[0]);
  release_ = release[1];
  char got = 'n';
  // Blocks until the child answers; end of file from a child that died counts as not taken.
  took_ = read(ready[0], &got, 1) == 1 && got == 'y';
  close(ready[0]);
}

void OtherProcess::End() {
  if (release_ >= 0) close(release_);
  release_ = -1;
  if (pid_ > 0) waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

}  // namespace korvane
