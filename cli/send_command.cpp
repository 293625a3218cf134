// SPDX-License-Identifier: MIT
#include <vector>

#include "cli/commands.h"
#include "cli/number_options.h"
#include "session/exit_codes.h"

namespace korvane::cli {

void AddSendCommand(CLI::App& app, const GlobalOptions& global, Command& command) {
  CLI::App* sub = app.add_subcommand(
      "send", "Sends free command lines as typed, as the debug console sends them");
  struct Options {
    std::vector<std::string> lines;
    double listen = -1;
  };
  auto options = std::make_shared<Options>();
  sub->add_option("LINE", options->lines, "A command line; an empty one is not sent")->required();
  sub->add_option("--listen", options->listen,
                  "Print the board's reply lines as they arrive, until SECONDS after the last "
                  "line")
      ->type_name("SECONDS")
      ->check(Within(0, 86400));
  sub->callback([&global, &command, options] {
    command = [&global, options](EventLoop& loop) {
      const auto board = OpenBoard(loop, global);
      if (options->listen >= 0) board->OnReply = PrintLine;
      for (const std::string& line : options->lines)
        if (!line.empty()) board->Send(line);
      if (options->listen > 0) board->Wait(SecondsFromNow(options->listen));
      return int{kSuccess};
    };
  });
}

}  // namespace korvane::cli
