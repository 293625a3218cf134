// SPDX-License-Identifier: MIT
#include "cli/program.h"

#include <cstdio>
#include <exception>
#include <sstream>

#include "cli/commands.h"
#include "session/exit_codes.h"

namespace korvane::cli {

namespace {

void Complain(const std::string& message) {
  std::fprintf(stderr, "korvane-cli: %s\n", message.c_str());
}

}  // namespace

std::unique_ptr<BoardLink> OpenBoard(EventLoop& loop, const GlobalOptions& global) {
  if (global.port.empty())
    throw Failure(kUsage, "--port is required: COM1 to COM20 or a device path");
  auto board =
      std::make_unique<BoardLink>(loop, global.port, std::chrono::milliseconds(global.pauseMs));
  board->Open();
  return board;
}

Clock::time_point SecondsFromNow(double seconds) {
  return Clock::now() +
         std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

std::string NumberText(double number) {
  std::ostringstream text;
  text << number;
  return text.str();
}

void PrintLine(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

int RunProgram(int argc, char** argv) {
  CLI::App app(
      "Drives the DDS waveform generator board from a shell: settings, sweeps, "
      "waveform uploads, free command lines, and a doctor for ports that do not open.",
      "korvane-cli");
  app.footer(kExitCodesHelp);
  app.fallthrough();
  app.require_subcommand(1);
  GlobalOptions global;
  app.add_option("--port", global.port, "The board's port: COM1 to COM20, or a device path")
      ->type_name("NAME");
  app.add_option("--pause", global.pauseMs,
                 "Wait after each command line, in ms (default 15); the board's replies are "
                 "read meanwhile")
      ->type_name("MS")
      ->check(CLI::Range(0, 60000).description(""));

  Command command;
  AddPortsCommand(app, command);
  AddSetCommand(app, global, command);
  AddUploadCommand(app, global, command);
  AddSweepCommand(app, global, command);
  AddSendCommand(app, global, command);
  AddConsoleCommand(app, global, command);
  AddWaveCommand(app, command);
  for (CLI::App* sub : app.get_subcommands({})) sub->footer(kExitCodesHelp);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    Complain(std::string(e.what()) + " (see korvane-cli --help)");
    return kUsage;
  }

  try {
    EventLoop loop;
    return command ? command(loop) : kUsage;
  } catch (const Failure& failure) {
    Complain(failure.what());
    return failure.Code();
  } catch (const std::exception& e) {
    Complain(std::string("unexpected failure: ") + e.what());
    return kPortFailed;
  }
}

}  // namespace korvane::cli
