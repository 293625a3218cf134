// SPDX-License-Identifier: MIT
#pragma once

#include <CLI/CLI.hpp>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>

#include "cli/commands.h"
#include "link/reply_lines.h"
#include "session/board_link.h"
#include "session/event_loop.h"

namespace korvane::cli {

// The version of the JSON objects that --json prints; a field that changes its meaning or
// goes away raises it.
inline constexpr int kJsonSchema = 1;
// The most reply lines a JSON object holds: the latest ones, so that a sweep --forever or a
// long --replies wait against a board that answers keeps a bounded memory. The object counts
// those left out.
inline constexpr size_t kMostJsonReplies = 10000;

// --replies and --fail-on of the commands that send settings and free lines.
struct ReplyOptions {
  double replies = -1;  // seconds to wait after the last line; -1: replies are not printed
  std::string failOn;   // an extended regular expression; empty: none
  std::optional<std::regex> failOnPattern;
};
// names: "--replies", with its other names where the command had one before.
void AddReplyOptions(CLI::App& sub, ReplyOptions& options, const std::string& names = "--replies");
void AddJsonFlag(CLI::App& sub, bool& json);

// What one command that talks to the board saw: its reply lines with their times, the lines
// sent and the verdict, printed at the end as one JSON object when asked.
class CommandReport {
 public:
  CommandReport(std::string command, std::string port, bool json);

  // Opens the board on --port, held until the report ends; every reply is recorded, then
  // handed to onLine.
  BoardLink& Open(EventLoop& loop, const GlobalOptions& global,
                  std::function<void(const std::string&)> onLine = {});
  // The same, the replies taken as --replies and --fail-on ask: each is printed on standard
  // output when --replies is given (never with --json, whose object holds them), and a line
  // that matches --fail-on is printed and ends the command at the next CheckReplies.
  BoardLink& Open(EventLoop& loop, const GlobalOptions& global, const ReplyOptions& options);
  // Sends the line, then ends the command when a reply has matched --fail-on.
  void Send(const std::string& line);
  // Lets replies come until the deadline, ending at a match.
  void WaitUntil(Clock::time_point deadline);
  // After the last line: waits --replies seconds, ending at a match.
  void AwaitReplies(const ReplyOptions& options);
  // Throws Failure (kReplyMatched) once a reply line has matched --fail-on.
  void CheckReplies() const;
  void SetVerdict(Verdict verdict) { verdict_ = verdict; }

  // Runs the command's work and returns its exit code; with --json the object is printed
  // at its end, also when the work ends with a Failure, which then goes on.
  int Run(const std::function<int()>& work);

 private:
  struct Reply {
    double time;
    std::string line;
  };
  void Print(int code, const char* error) const;

  std::string command_;
  std::string port_;
  bool json_;
  Clock::time_point start_ = Clock::now();
  std::unique_ptr<BoardLink> board_;
  std::deque<Reply> replies_;  // with --json only, the latest kMostJsonReplies
  long repliesLeftOut_ = 0;
  std::optional<std::string> matched_;
  std::string failOn_;
  Verdict verdict_ = Verdict::None;
};

}  // namespace korvane::cli
