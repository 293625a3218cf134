// SPDX-License-Identifier: MIT
#include "cli/terminal.h"

#include <cstring>

#include "cli/output.h"
#include "session/exit_codes.h"

namespace korvane::cli {

std::string TimeOfDay() {
  const auto now = std::chrono::system_clock::now();
  const std::tm local = LocalTime(std::chrono::system_clock::to_time_t(now));
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(ms));
  return text;
}

// On standard error, so that "> file" still shows it and "2>/dev/null" hides it.
ProgressBar::ProgressBar(long total) : total_(total), shown_(IsTerminal(stderr)) {}

ProgressBar::~ProgressBar() {
  if (!drawn_) return;
  try {
    WriteErr("\n");
  } catch (const Failure&) {
    // A terminal that went away mid-bar: what follows reports what matters.
  }
}

void ProgressBar::Update(long done) {
  if (!shown_ || total_ <= 0) return;
  const auto now = std::chrono::steady_clock::now();
  // A terminal needs no more than ten pictures a second; the last one is always drawn.
  if (done < total_ && now - lastDraw_ < std::chrono::milliseconds(100)) return;
  lastDraw_ = now;
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  const long left = done > 0 ? static_cast<long>(elapsed / done * (total_ - done) + 0.5) : 0;
  char text[96];
  std::snprintf(text, sizeof text, "\r%ld/%ld  %3ld%%  %ld:%02ld left ", done, total_,
                done * 100 / total_, left / 60, left % 60);
  drawn_ = true;
  width_ = std::strlen(text);
  WriteErr(text);
}

void ProgressBar::Note(const std::string& line) {
  if (!drawn_) {
    WriteErr(line + "\n");
    return;
  }
  // Blanks to the bar's width wipe what the line leaves of it.
  WriteErr("\r" + line + std::string(width_ > line.size() + 1 ? width_ - line.size() - 1 : 0, ' ') +
           "\n");
  drawn_ = false;
  lastDraw_ = {};
}

}  // namespace korvane::cli
