// SPDX-License-Identifier: MIT
#pragma once

#include <cstdio>
#include <string>

namespace korvane::cli {

// A file that console --log appends to: a regular file only, never a device (another
// board's port, a terminal) or a FIFO, which would take the session instead; every line
// written at once and checked.
class LogFile {
 public:
  LogFile() = default;
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // Opens path for appending, making it when missing. Throws Failure: kUsage for a path
  // that is not a regular file, kOutputFailed for one that cannot be opened.
  void Open(const std::string& path);
  bool IsOpen() const { return file_ != nullptr; }
  // Throws Failure (kOutputFailed) with the reason when the text cannot be written.
  void Append(const std::string& text);

 private:
  // The platform's open of a regular file for appending; nullptr with errno set, and
  // errno EINVAL for another kind of file.
  static std::FILE* OpenRegular(const std::string& path);
  std::string path_;
  std::FILE* file_ = nullptr;
};

}  // namespace korvane::cli
