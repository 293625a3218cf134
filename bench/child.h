// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace korvane::bench {

// Where a child process runs: the Qt platform it uses.
struct Platform {
  const char* name;  // as the table shows it
  const char* qpa;   // QT_QPA_PLATFORM
};
inline constexpr Platform kOffscreen{"offscreen", "offscreen"};
inline constexpr Platform kX11{"X11 (Xvfb)", "xcb"};

// What a child printed and how it ended.
struct ChildRun {
  std::string output;
  bool stopped = false;  // it reached a limit and was killed
  long peakKiB = -1;     // its peak resident memory, as last seen while it ran
  double seconds = 0;    // from spawning to its end
};

// Runs argv[0] with the arguments on the platform; kills it once it has run for
// limitSeconds or its resident memory exceeds limitKiB, so a bench run never hangs or
// exhausts the machine.
ChildRun RunChild(const std::vector<std::string>& argv, const Platform& platform,
                  double limitSeconds = 120, long limitKiB = 2L << 20);

}  // namespace korvane::bench
