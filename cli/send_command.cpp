// SPDX-License-Identifier: MIT
#include <vector>

#include "cli/command_report.h"
#include "cli/commands.h"
#include "cli/number_options.h"
#include "session/exit_codes.h"

namespace korvane::cli {

// Registers the send subcommand. Parsing only stores a command; once run with the event loop, it
// opens the port, sends the nonempty lines in the order given and then awaits the replies, all
// inside one CommandReport.
void AddSendCommand(CLI::App& app, const GlobalOptions& global, Command& command) {
  CLI::App* sub = app.add_subcommand(
      "send", "Sends free command lines as typed, as the debug console sends them");
  struct Options {
    std::vector<std::string> lines;
    ReplyOptions replies;
    bool json = false;
  };
  // Shared, because the parser fills these fields and the stored command reads them after this
  // function has returned.
  auto options = std::make_shared<Options>();
  sub->add_option("LINE", options->lines, "A command line; an empty one is not sent")->required();
  AddReplyOptions(*sub, options->replies, "--replies,--listen");
  AddJsonFlag(*sub, options->json);
  sub->callback([&global, &command, options] {
    command = [&global, options](EventLoop& loop) {
      CommandReport report("send", global.port, options->json);
      return report.Run([&] {
        report.Open(loop, global, options->replies);
        for (const std::string& line : options->lines)
          if (!line.empty()) report.Send(line);
        report.AwaitReplies(options->replies);
        return int{kSuccess};
      });
    };
  });
}

}  // namespace korvane::cli
