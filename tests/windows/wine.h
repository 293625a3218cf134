// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

namespace korvane {

// True when the test runs under wine rather than on Windows.
bool RunningUnderWine();

}  // namespace korvane

// Skips a test of a behaviour that wine does not have as Windows does, so that the test only
// ever passes on Windows itself.
#define KORVANE_WINDOWS_ONLY(why) \
  if (::korvane::RunningUnderWine()) GTEST_SKIP() << "Windows only: " << why
