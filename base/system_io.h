// SPDX-License-Identifier: MIT
#pragma once

#include <cerrno>
#include <cstddef>

namespace korvane {

// Calls a system call again for as long as a signal interrupts it; returns its last result
// (errno set when that is a failure).
template <class Call>
auto RetryInterrupted(Call call) {
  for (;;) {
    const auto result = call();
    if (!(result < 0 && errno == EINTR)) return result;
  }
}

// Writes every byte to a blocking descriptor; false, with errno set, when a write fails.
bool WriteAll(int fd, const char* bytes, size_t size);

// Set first thing by every program: a write past a file-size limit (ulimit -f) then fails
// with EFBIG ("File too large"), which the save reports, instead of ending the process with
// SIGXFSZ and leaving its temporary file behind.
void IgnoreFileSizeSignal();

}  // namespace korvane
