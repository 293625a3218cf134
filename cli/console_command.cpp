// SPDX-License-Identifier: MIT
#include <utility>

#include "cli/commands.h"
#include "cli/log_file.h"
#include "cli/output.h"
#include "cli/terminal.h"
#include "link/reply_lines.h"
#include "session/exit_codes.h"

namespace korvane::cli {

namespace {

struct ConsoleOptions {
  bool timestamps = false;
  std::string logPath;
};

// After the end of input, replies still on their way are shown until the board has been
// quiet this long, but no longer than the limit.
constexpr auto kQuietAfterInput = std::chrono::milliseconds(200);
constexpr auto kLongestDrain = std::chrono::seconds(2);

// The longest line typed that goes out: as long as the longest reply line the program takes.
constexpr size_t kLongestTypedLine = kMaxReplyLineLength;

class Console {
 public:
  Console(EventLoop& loop, const GlobalOptions& global, const ConsoleOptions& options)
      : loop_(loop), options_(options) {
    if (!options.logPath.empty()) log_.Open(options.logPath);
    board_ = OpenBoard(loop, global);
    board_->OnReply = [this](const std::string& line) { Received(line); };
  }

  int Run() {
    if (IsTerminal(stdin))
      WriteErr("korvane-cli: on " + board_->Port() + "; type command lines, Ctrl+D ends\n");
    std::string typed;
    for (;;) {
      if (!board_->WaitForInput(Clock::time_point::max())) continue;
      const std::optional<std::string> input = loop_.ReadInput();
      if (!input) break;
      // Line ends are looked for in the new bytes only: what came before holds none.
      size_t from = typed.size(), start = 0;
      typed += *input;
      for (size_t end; (end = typed.find('\n', from)) != std::string::npos; from = start) {
        Typed(typed.substr(start, end - start));
        start = end + 1;
      }
      typed.erase(0, start);
      // An unfinished line beyond the bound is refused now, not kept growing; the rest of it,
      // up to its line end, is dropped as it comes.
      if (typed.size() > kLongestTypedLine + 1) {
        Refuse();
        typed.clear();
      }
    }
    // A last line without its line break is a line all the same.
    Typed(typed);
    Drain();
    return refused_ ? int{kUsage} : int{kSuccess};
  }

 private:
  void Typed(std::string line) {
    if (std::exchange(dropping_, false)) return;  // the end of a refused line
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kLongestTypedLine) {
      Refuse();
      dropping_ = false;
      return;
    }
    // Sent as typed, as the window's console sends it; an empty line sends nothing.
    if (line.empty()) return;
    Log("> " + line);
    board_->Send(line);
  }

  void Received(const std::string& line) {
    lastReply_ = Clock::now();
    std::string shown = line;
    const Verdict verdict = VerdictOf(line);
    if (verdict != Verdict::None) shown += std::string("    <- ") + VerdictText(verdict);
    PrintLine(Stamped(shown));
    Log("< " + shown);
  }

  void Drain() {
    const auto limit = Clock::now() + kLongestDrain;
    lastReply_ = Clock::now();
    while (Clock::now() < limit && Clock::now() - lastReply_ < kQuietAfterInput)
      board_->Wait(std::min(limit, lastReply_ + kQuietAfterInput));
  }

  std::string Stamped(const std::string& text) const {
    return options_.timestamps ? TimeOfDay() + "  " + text : text;
  }

  void Log(const std::string& text) {
    if (log_.IsOpen()) log_.Append(Stamped(text) + "\n");
  }

  void Refuse() {
    if (!dropping_)
      WriteErr("korvane-cli: a typed line longer than " + std::to_string(kLongestTypedLine) +
               " characters is not sent\n");
    dropping_ = true;
    refused_ = true;
  }

  EventLoop& loop_;
  const ConsoleOptions& options_;
  LogFile log_;
  bool dropping_ = false;  // in a refused line, until its line end
  bool refused_ = false;
  std::unique_ptr<BoardLink> board_;
  Clock::time_point lastReply_;
};

}  // namespace

void AddConsoleCommand(CLI::App& app, const GlobalOptions& global, Command& command) {
  CLI::App* sub = app.add_subcommand(
      "console", "Sends each line typed, prints each reply line as it arrives; Ctrl+D ends");
  auto options = std::make_shared<ConsoleOptions>();
  sub->add_flag("--timestamps", options->timestamps, "Each reply line after its time of day");
  sub->add_option("--log", options->logPath,
                  "Appends what is sent (\"> \") and received (\"< \") to FILE")
      ->type_name("FILE");
  sub->callback([&global, &command, options] {
    command = [&global, options](EventLoop& loop) {
      Console console(loop, global, *options);
      return console.Run();
    };
  });
}

}  // namespace korvane::cli
