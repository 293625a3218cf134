// SPDX-License-Identifier: MIT
#include "tests/support/runtime_dir.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace korvane {

namespace {

std::string MakeRuntimeDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "korvane-run-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  setenv("XDG_RUNTIME_DIR", pattern.c_str(), 1);
  return pattern;
}

}  // namespace

const std::string& PrivateRuntimeDir() {
  static const std::string dir = MakeRuntimeDir();
  // Registered once dir is made, so it runs before dir is destroyed.
  static const int removal = std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  });
  (void)removal;
  return dir;
}

}  // namespace korvane
