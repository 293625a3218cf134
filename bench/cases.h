// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace korvane::bench {

// Cases that korvane-bench runs in a child of its own, under a time and memory limit,
// since a fault in them can take minutes or gigabytes. Each prints its figures on stdout
// as it gets them, one "name value..." line each.

// Loads a text of length characters, the pattern repeated (by default one line of digits,
// no line break), into the memo of the shown window (load, check and first paint), then
// presses Backspace three times at its end (a key that changes a full memo too), each until
// painted: "load <s> <lines> <status>", then "key <s>" per key.
int RunMemoCase(std::size_t length, const std::string& pattern = "0123456789");

// A pattern for the memo case, without line breaks, and its name for the table.
struct MemoPattern {
  std::string name;
  std::string text;
};
// Digits, and the characters that cost the most to lay out: tabs, form feeds, the other
// control characters, Latin-1's upper half, every byte.
std::vector<MemoPattern> MemoPatterns();

// The board sends bytes bytes without a carriage return, then a carriage return and
// "VERIFY=OK" CR, with "enable" ticked: "base <KiB>" (resident memory before), then
// "done <s> <peak growth KiB> <box text>" once the box has come.
int RunFloodCase(long bytes);

}  // namespace korvane::bench
