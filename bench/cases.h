// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

namespace korvane::bench {

// Cases that korvane-bench runs in a child of its own, under a time and memory limit,
// since a fault in them can take minutes or gigabytes. Each prints its figures on stdout
// as it gets them, one "name value..." line each.

// Loads one line of length digits, no line break, into the memo of the shown window
// (load, check and first paint), then presses Backspace three times at its end, each until
// painted: "load <s> <lines> <status>", then "key <s>" per key.
int RunMemoCase(std::size_t length);

// The board sends bytes bytes without a carriage return, then a carriage return and
// "VERIFY=OK" CR, with "enable" ticked: "base <KiB>" (resident memory before), then
// "done <s> <peak growth KiB> <box text>" once the box has come.
int RunFloodCase(long bytes);

}  // namespace korvane::bench
