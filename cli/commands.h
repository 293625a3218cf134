// SPDX-License-Identifier: MIT
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/decimal_number.h"

#include "session/board_link.h"
#include "session/event_loop.h"

namespace korvane::cli {

// Options that come before the command.
struct GlobalOptions {
  std::string port;
  int pauseMs = 15;
  Pace pace = Pace::Time;
};

// What the chosen command does once every argument is parsed; returns the exit code.
using Command = std::function<int(EventLoop& loop)>;

// Each adds its subcommand; when the user chose it, parsing sets command.
void AddPortsCommand(CLI::App& app, Command& command);
void AddSetCommand(CLI::App& app, const GlobalOptions& global, Command& command);
void AddUploadCommand(CLI::App& app, const GlobalOptions& global, Command& command);
void AddSweepCommand(CLI::App& app, const GlobalOptions& global, Command& command);
void AddSendCommand(CLI::App& app, const GlobalOptions& global, Command& command);
void AddConsoleCommand(CLI::App& app, const GlobalOptions& global, Command& command);
void AddWaveCommand(CLI::App& app, Command& command);
void AddServeCommand(CLI::App& app, const GlobalOptions& global, Command& command);

// The board on --port, opened; Failure (kUsage) when --port was not given.
std::unique_ptr<BoardLink> OpenBoard(EventLoop& loop, const GlobalOptions& global);

// The time the given number of seconds from now.
Clock::time_point SecondsFromNow(double seconds);

// --dry-run of a command that sends lines; it excludes the --json of the command.
void AddDryRunFlag(CLI::App& sub, bool& dryRun);
// What --dry-run prints: the lines that would be sent, one a line, each with its line end
// shown as \r.
void PrintDryRun(const std::vector<std::string>& lines);

// Prints a reply line to standard output at once.
void PrintLine(const std::string& line);

}  // namespace korvane::cli
