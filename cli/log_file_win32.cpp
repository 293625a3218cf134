// SPDX-License-Identifier: MIT
#include <io.h>
#include <windows.h>

#include <cerrno>

#include "cli/log_file.h"

namespace korvane::cli {

// A COM port, the console or a pipe is a character or pipe file, a file on disk is not.
std::FILE* LogFile::OpenRegular(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "ab");
  if (file == nullptr) return nullptr;
  if (GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)))) != FILE_TYPE_DISK) {
    std::fclose(file);
    errno = EINVAL;
    return nullptr;
  }
  return file;
}

}  // namespace korvane::cli
