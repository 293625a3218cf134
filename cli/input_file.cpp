// SPDX-License-Identifier: MIT
#include "cli/input_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/errors.h"
#include "cli/output.h"
#include "session/exit_codes.h"
#include "waveform/waveform_file.h"

namespace korvane::cli {

// Reads a command's input whole into memory, from a named file through ReadWaveformFile or from
// standard input in blocks of up to 64 KiB, and gives the name that messages show for it.
std::string ReadInputFile(const std::string& path, const EventLoop& loop) {
  if (path != "-") return ReadWaveformFile(path);
  if (StandardStreamWasClosed(0)) throw Failure(kCheckFailed, "standard input is closed");
  std::string bytes;
  char buffer[65536];
  // A signal makes the read fail with EINTR: a part may have come before it.
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0 && !std::ferror(stdin);) {
    bytes.append(buffer, n);
    if (bytes.size() > kMaxWaveformFileSize) throw Exception("Text exceeds memo capacity");
  }
  // Asked before ferror: an interrupted read sets the error flag as well, and would otherwise be
  // reported as a failed read.
  if (loop.Interrupted()) throw StopFailure(loop.StopSignal());
  if (std::ferror(stdin))
    throw Failure(kCheckFailed, std::string("cannot read standard input: ") + std::strerror(errno));
  return bytes;
}

std::string InputName(const std::string& path) {
  return path == "-" ? "standard input" : path;
}

}  // namespace korvane::cli
