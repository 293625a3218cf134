// SPDX-License-Identifier: MIT
#pragma once

// System-call helpers for POSIX systems only: the retry of a call that a signal interrupted
// (a Win32 call is never interrupted so) and the whole write to a descriptor.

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

}  // namespace korvane
