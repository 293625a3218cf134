// SPDX-License-Identifier: MIT
#include "cli/program.h"

#include <cstdio>
#include <exception>
#include <sstream>

#include "base/release.h"
#include "cli/commands.h"
#include "cli/number_options.h"
#include "cli/output.h"
#include "link/com_names.h"
#include "session/exit_codes.h"

namespace korvane::cli {

namespace {

// A failure's line; a broken pipe has none. Where standard error itself fails, the exit
// status still tells.
void Complain(const std::string& message) {
  if (message.empty()) return;
  try {
    WriteErr("korvane-cli: " + message + "\n");
  } catch (const Failure&) {
  }
}

// The text CLI11 prints for --help, written and checked as any other output.
int Help(const CLI::App& app, const CLI::Error& e) {
  std::ostringstream out, err;
  const int code = app.exit(e, out, err);
  WriteOut(out.str());
  WriteErr(err.str());
  CloseOutput();
  return code;
}

// The environment variable that gives --port its default.
constexpr const char* kPortVariable = "KORVANE_PORT";

// A command's help lists its own options, then the global ones it takes, which may stand
// before or after it; the exit codes are the top-level help's.
void SubcommandFooters(CLI::App& app) {
  std::string global = "Global options, before or after the command:\n";
  for (const CLI::Option* option : app.get_options([](const CLI::Option* o) {
         return o->get_name() != "--help" && o->get_name() != "--version";
       }))
    global +=
        std::dynamic_pointer_cast<CLI::Formatter>(app.get_formatter())->make_option(option, false);
  const std::string exitCodes = "Exit codes: see korvane-cli --help.";
  std::vector<CLI::App*> pending = app.get_subcommands({});
  while (!pending.empty()) {
    CLI::App* sub = pending.back();
    pending.pop_back();
    // ports and wave never open the board's port.
    const bool takesPort =
        sub->get_name() != "ports" && sub->get_name() != "wave" && sub->get_parent() == &app;
    sub->footer(takesPort ? global + "\n" + exitCodes : exitCodes);
    for (CLI::App* nested : sub->get_subcommands({})) pending.push_back(nested);
  }
}

}  // namespace

std::unique_ptr<BoardLink> OpenBoard(EventLoop& loop, const GlobalOptions& global) {
  if (global.port.empty())
    throw Failure(kUsage, std::string("--port (or ") + kPortVariable +
                              ") is required: " + ComPortRange() + " or a device path");
  auto board = std::make_unique<BoardLink>(loop, global.port,
                                           std::chrono::milliseconds(global.pauseMs), global.pace);
  board->Open();
  return board;
}

Clock::time_point SecondsFromNow(double seconds) {
  return Clock::now() +
         std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

void AddDryRunFlag(CLI::App& sub, bool& dryRun) {
  CLI::Option* flag = sub.add_flag(
      "--dry-run", dryRun,
      "Prints the lines that would be sent, each with its line end shown as \\r, and sends "
      "nothing: the port is not opened");
  // Checked by hand: CLI11 would print the exclusion into the help of both.
  sub.parse_complete_callback([&sub, flag] {
    const CLI::Option* json = sub.get_option_no_throw("--json");
    if (flag->count() > 0 && json != nullptr && json->count() > 0)
      throw CLI::ExcludesError("--dry-run", "--json");
  });
}

void PrintDryRun(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\\r\n";
  WriteOut(text);
}

void PrintLine(const std::string& line) {
  WriteOut(line + "\n");
}

int RunCommandLine(int argc, char** argv) {
  CLI::App app(
      "Drives the DDS waveform generator board from a shell: settings, sweeps, "
      "waveform uploads, free command lines, and a doctor for ports that do not open.",
      "korvane-cli");
  app.footer(kExitCodesHelp);
  app.fallthrough();
  app.require_subcommand(1);
  GlobalOptions global;
  app.add_option("--port", global.port,
                 "The board's port: " + ComPortRange() + ", or a device path")
      ->type_name("NAME")
      ->envname(kPortVariable);
  app.add_option("--pause", global.pauseMs,
                 "Wait after each command line, in ms (default 15); the board's replies are "
                 "read meanwhile")
      ->type_name("MS")
      ->transform(WholeWithin(0, 60000));
  app.add_option_function<std::string>(
         "--pace",
         [&global](const std::string& how) {
           if (how != "time" && how != "reply")
             throw CLI::ValidationError("--pace", "\"" + how + "\" is neither time nor reply");
           global.pace = how == "reply" ? Pace::Reply : Pace::Time;
         },
         "time: the pause after each line (default); reply: until the board's next reply "
         "line, the pause the longest wait, for boards that answer every line")
      ->type_name("HOW");

  Command command;
  AddPortsCommand(app, command);
  AddSetCommand(app, global, command);
  AddUploadCommand(app, global, command);
  AddSweepCommand(app, global, command);
  AddSendCommand(app, global, command);
  AddConsoleCommand(app, global, command);
  AddWaveCommand(app, command);
  AddServeCommand(app, global, command);
  app.set_version_flag("--version", std::string("korvane-cli ") + kVersion,
                       "Prints the version and exits");
  SubcommandFooters(app);

  try {
    try {
      app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
      return Help(app, e);
    } catch (const CLI::CallForAllHelp& e) {
      return Help(app, e);
    } catch (const CLI::CallForVersion& e) {
      return Help(app, e);
    } catch (const CLI::ParseError& e) {
      Complain(std::string(e.what()) + " (see korvane-cli --help)");
      return kUsage;
    }
    EventLoop loop;
    const int code = command ? command(loop) : kUsage;
    // A stop signal that came while the command did not wait for one (a list written to a
    // slow reader, the scan of ports) still ends it with its status; serve ends on one.
    if (loop.Interrupted() && !app.got_subcommand("serve")) throw StopFailure(loop.StopSignal());
    CloseOutput();
    return code;
  } catch (const Failure& failure) {
    Complain(failure.what());
    return failure.Code();
  } catch (const std::exception& e) {
    Complain(std::string("unexpected failure: ") + e.what());
    return kPortFailed;
  }
}

}  // namespace korvane::cli
