// SPDX-License-Identifier: MIT
#include "cli/command_report.h"

#include <cstdio>
#include <exception>
#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "cli/number_options.h"
#include "session/exit_codes.h"

namespace korvane::cli {

namespace {

// Runs one command against a board and reports its outcome, as printed reply lines or as a single
// JSON object. Open installs the reply callback, which stores replies for the object and records
// the first one that matches the failure pattern. The callback does not throw; Send and the
// waiting methods call CheckReplies afterwards, which turns a recorded match into a Failure. Run
// wraps the whole work, so that a Failure is still written to the object before it travels on.
// Open must come before sending or waiting, because both use the board it creates.
const char* VerdictName(Verdict verdict) {
  switch (verdict) {
    case Verdict::Ok:
      return "ok";
    case Verdict::Error:
      return "error";
    case Verdict::None:
      break;
  }
  return nullptr;
}

// A backtracking match can take hours on one long reply line (a+a+b on 4000 a's), deaf to
// every signal meanwhile; the standard library's automaton matcher keeps any pattern to
// polynomial time, as grep -E is bounded.
constexpr std::regex::flag_type kFailOnSyntax = std::regex::extended | std::regex::nosubs
#ifdef __GLIBCXX__
                                                | std::regex_constants::__polynomial
#endif
    ;

}  // namespace

void AddReplyOptions(CLI::App& sub, ReplyOptions& options, const std::string& names) {
  sub.add_option(names, options.replies,
                 "Print the board's reply lines as they arrive, until SECONDS after the last "
                 "line")
      ->type_name("SECONDS")
      ->check(Within(0, 86400));
  sub.add_option_function<std::string>(
         "--fail-on",
         [&options](const std::string& pattern) {
           try {
             // Compiling here makes a malformed pattern a command-line error during parsing. The
             // lambda holds options by reference, so the object must outlive the parse.
             options.failOnPattern.emplace(pattern, kFailOnSyntax);
           } catch (const std::regex_error&) {
             throw CLI::ValidationError("--fail-on", "\"" + pattern +
                                                         "\" is not an extended regular "
                                                         "expression");
           }
           // A std::regex cannot give its source back, so the text is kept for the failure
           // message.
           options.failOn = pattern;
         },
         "Exit with status 7 when a reply line matches the extended regular expression "
         "PATTERN, after printing it")
      ->type_name("PATTERN");
}

void AddJsonFlag(CLI::App& sub, bool& json) {
  sub.add_flag("--json", json,
               "Print one JSON object at the end: lines sent, verdict, replies, elapsed time, "
               "exit code");
}

CommandReport::CommandReport(std::string command, std::string port, bool json)
    : command_(std::move(command)), port_(std::move(port)), json_(json) {}

BoardLink& CommandReport::Open(EventLoop& loop, const GlobalOptions& global,
                               std::function<void(const std::string&)> onLine) {
  board_ = OpenBoard(loop, global);
  board_->OnReply = [this, onLine = std::move(onLine)](const std::string& line) {
    if (json_) {
      // Bounds the memory of a long run: the oldest reply makes room for the newest, and the
      // object tells how many were dropped.
      if (replies_.size() == kMostJsonReplies) {
        replies_.pop_front();
        ++repliesLeftOut_;
      }
      replies_.push_back({std::chrono::duration<double>(Clock::now() - start_).count(), line});
    }
    if (onLine) onLine(line);
  };
  return *board_;
}

BoardLink& CommandReport::Open(EventLoop& loop, const GlobalOptions& global,
                               const ReplyOptions& options) {
  const bool print = options.replies >= 0 && !json_;
  failOn_ = options.failOn;
  // The callback keeps a reference to options and the this pointer, so both objects must stay in
  // place while replies can arrive.
  return Open(loop, global, [this, print, &options](const std::string& line) {
    // Once a match is recorded, later lines are no longer searched, so the failure names the first
    // one.
    const bool matches =
        !matched_ && options.failOnPattern && std::regex_search(line, *options.failOnPattern);
    // A matching line is printed even when replies were not asked for, but just once. In JSON mode
    // it is left to the object.
    if ((print || matches) && !json_) PrintLine(line);
    if (matches) matched_ = line;
  });
}

void CommandReport::Send(const std::string& line) {
  board_->Send(line);
  CheckReplies();
}

void CommandReport::WaitUntil(Clock::time_point deadline) {
  board_->Wait(deadline, [this] { return matched_.has_value(); });
  CheckReplies();
}

void CommandReport::AwaitReplies(const ReplyOptions& options) {
  if (options.replies > 0) WaitUntil(SecondsFromNow(options.replies));
  // Without a wait, a match that came in while sending must still fail the command.
  CheckReplies();
}

void CommandReport::CheckReplies() const {
  if (matched_)
    throw Failure(kReplyMatched, "the reply \"" + *matched_ + "\" matches --fail-on \"" + failOn_ +
                                     "\" (lines sent: " + std::to_string(board_->LinesSent()) +
                                     ")");
}

int CommandReport::Run(const std::function<int()>& work) {
  int code = kSuccess;
  try {
    code = work();
  } catch (const Failure& failure) {
    // Only a Failure gets an object here; other exceptions pass through unreported.
    Print(failure.Code(), failure.what());
    throw;
  }
  Print(code, nullptr);  // outside the try: an object that cannot be written is not retried
  return code;
}

void CommandReport::Print(int code, const char* error) const {
  if (!json_) return;
  // An explicit array makes an empty list print as [] and not as null.
  nlohmann::ordered_json replies = nlohmann::ordered_json::array();
  for (const Reply& reply : replies_)
    replies.push_back({{"time", reply.time}, {"line", reply.line}});
  const nlohmann::ordered_json object = {
      {"schema", kJsonSchema},
      {"command", command_},
      {"port", port_},
      {"lines_sent", board_ != nullptr ? board_->LinesSent() : 0},
      {"verdict", VerdictName(verdict_) != nullptr ? nlohmann::ordered_json(VerdictName(verdict_))
                                                   : nlohmann::ordered_json()},
      {"replies", replies},
      {"replies_left_out", repliesLeftOut_},
      {"elapsed", std::chrono::duration<double>(Clock::now() - start_).count()},
      {"exit_code", code},
      {"error", error != nullptr ? nlohmann::ordered_json(error) : nlohmann::ordered_json()},
  };
  // Indent -1 keeps the object on one line. Reply bytes that are not valid UTF-8 become
  // replacement characters, where the default handler would throw.
  PrintLine(object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

}  // namespace korvane::cli
