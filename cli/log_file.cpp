// SPDX-License-Identifier: MIT
#include "cli/log_file.h"

#include <cerrno>
#include <cstring>

#include "session/exit_codes.h"

namespace korvane::cli {

// Holds the log's stdio stream: Open has to succeed before Append, which flushes after each text
// so that a failed write shows at once, and the destructor closes it.
LogFile::~LogFile() {
  if (file_ != nullptr) std::fclose(file_);
}

void LogFile::Open(const std::string& path) {
  path_ = path;
  errno = 0;
  file_ = OpenRegular(path);
  if (file_ != nullptr) return;
  if (errno == EINVAL)
    throw Failure(kUsage, "the log " + path + " is not a regular file; name a file for --log");
  throw Failure(kOutputFailed, "cannot open the log " + path + ": " + std::strerror(errno));
}

void LogFile::Append(const std::string& text) {
  // Cleared first: fwrite may fail without setting errno, and a leftover value would then give a
  // wrong reason.
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0)
    throw Failure(kOutputFailed, "cannot write the log " + path_ + ": " +
                                     (errno != 0 ? std::strerror(errno) : "unknown error"));
}

}  // namespace korvane::cli
