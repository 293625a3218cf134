// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

namespace korvane::cli {

// Whether the stream writes to a terminal.
bool IsTerminal(std::FILE* stream);

// The calendar time of seconds in the local time zone.
std::tm LocalTime(std::time_t seconds);

// The local time of day as "hh:mm:ss.mmm".
std::string TimeOfDay();

// "12/260   4%  0:03 left" on one line of a terminal, redrawn in place on standard error;
// draws nothing unless standard error is a terminal.
class ProgressBar {
 public:
  explicit ProgressBar(long total);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;
  void Update(long done);
  // Writes a line of text to standard error in the bar's place; the bar comes back below it
  // at the next Update.
  void Note(const std::string& line);

 private:
  long total_;
  bool shown_;
  bool drawn_ = false;
  size_t width_ = 0;  // of the bar's last picture
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point lastDraw_{};
};

}  // namespace korvane::cli
