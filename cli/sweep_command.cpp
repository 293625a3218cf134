// SPDX-License-Identifier: MIT
#include <optional>
#include <vector>

#include "cli/command_report.h"
#include "cli/commands.h"
#include "cli/number_options.h"
#include "cli/output.h"
#include "link/command_line.h"
#include "session/exit_codes.h"
#include "session/sweep_points.h"
#include "settings/frequency_range.h"

namespace korvane::cli {

namespace {

struct SweepOptions {
  std::string from;
  std::string to;
  long steps = 0;
  double step = 0;
  int dwellMs = -1;  // -1: the pause alone
  long repeat = 1;
  bool forever = false;
  bool updown = false;
  bool log = false;
  ReplyOptions replies;
  bool json = false;
  bool dryRun = false;
};

// A bound read as the window reads its sweep bounds, limited to the board's range.
double Bound(const char* name, const std::string& text) {
  const std::optional<double> value = ReadFrequency(text);
  if (!value)
    throw Failure(kUsage, std::string(name) + " \"" + text + "\" is not a number such as 1000.5");
  return LimitedFrequency(*value);
}

// The points of one pass from FROM to TO, both limited.
std::vector<double> Points(const SweepOptions& options) {
  const long double from = Bound("FROM", options.from);
  const long double to = Bound("TO", options.to);
  if (options.steps > 0) return SweepPointsByCount(from, to, options.steps, options.log);
  std::vector<double> points = SweepPointsBySpacing(from, to, options.step);
  if (points.empty())
    throw Failure(kUsage, "--step " + NumberText(options.step) + " gives more than " +
                              std::to_string(kMostSweepPoints) + " points; take a larger step");
  return points;
}

// One pass, up and down again when asked: the turning point is sent once.
std::vector<double> Pass(const SweepOptions& options) {
  std::vector<double> points = Points(options);
  if (options.updown)
    for (size_t i = points.size() - 1; i-- > 0;) points.push_back(points[i]);
  return points;
}

int Sweep(EventLoop& loop, const GlobalOptions& global, const SweepOptions& options,
          CommandReport& report) {
  if (options.steps == 0 && options.step == 0)
    throw Failure(kUsage, "sweep needs --steps N or --step HZ");
  if (options.log && options.step > 0)
    throw Failure(kUsage, "--log goes with --steps, not with --step");
  const std::vector<double> pass = Pass(options);
  // A pass that ends where the next begins does not send that point twice.
  auto firstOf = [&](long round) -> size_t {
    return round > 0 && options.updown && pass.size() > 1 ? 1 : 0;
  };
  auto lineOf = [](double point) { return FrequencyLine(LimitedFrequency(point)); };
  if (options.dryRun) {
    std::vector<std::string> lines;
    for (long round = 0; round < (options.forever ? 1 : options.repeat); ++round)
      for (size_t i = firstOf(round); i < pass.size(); ++i) lines.push_back(lineOf(pass[i]));
    PrintDryRun(lines);
    if (options.forever)
      WriteErr("korvane-cli: --forever sends the sweep's lines again and again until Ctrl+C\n");
    return kSuccess;
  }
  BoardLink& board = report.Open(loop, global, options.replies);
  // Point k goes out at the first one's time + k steps, so waits that end late never add
  // up. A step is the dwell, never shorter than the pause; paced by the replies, a point
  // without a dwell goes as soon as the last one is answered.
  const auto step = std::chrono::milliseconds(
      std::max(options.dwellMs, global.pace == Pace::Reply ? 0 : global.pauseMs));
  const Clock::time_point start = Clock::now();
  long sent = 0;
  for (long round = 0; options.forever || round < options.repeat; ++round) {
    for (size_t i = firstOf(round); i < pass.size(); ++i) {
      // A pause by time counts from the point's time, so it ends before the next one's; the
      // wait for a reply, from the write.
      const Clock::time_point time = start + step * sent++;
      report.WaitUntil(time);
      board.Write(lineOf(pass[i]));
      board.AwaitPause(global.pace == Pace::Time ? time : Clock::now());
      report.CheckReplies();
    }
  }
  report.AwaitReplies(options.replies);
  return kSuccess;
}

}  // namespace

void AddSweepCommand(CLI::App& app, const GlobalOptions& global, Command& command) {
  CLI::App* sub = app.add_subcommand(
      "sweep",
      "Steps the frequency from FROM to TO, each point sent as SET_FRQ= with three "
      "decimals, limited to 1.000 .. 50000.000");
  auto options = std::make_shared<SweepOptions>();
  sub->add_option("FROM", options->from, "The first frequency, in Hz")->type_name("HZ")->required();
  sub->add_option("TO", options->to, "The last frequency, in Hz")->type_name("HZ")->required();
  CLI::Option* steps =
      sub->add_option("--steps", options->steps, "N points from FROM to TO, both included")
          ->type_name("N")
          ->transform(WholeWithin(2, kMostSweepPoints));
  CLI::Option* step = sub->add_option("--step", options->step,
                                      "Points HZ apart, from FROM "
                                      "towards TO")
                          ->type_name("HZ")
                          ->check(Above(0));
  steps->excludes(step);
  sub->add_option("--dwell", options->dwellMs,
                  "Time from one point to the next, in ms (default: the pause)")
      ->type_name("MS")
      ->transform(WholeWithin(0, 3600000));
  CLI::Option* repeat = sub->add_option("--repeat", options->repeat, "Runs the sweep K times")
                            ->type_name("K")
                            ->transform(WholeWithin(1, 1000000));
  CLI::Option* forever =
      sub->add_flag("--forever", options->forever, "Runs the sweep until Ctrl+C");
  repeat->excludes(forever);
  sub->add_flag("--updown", options->updown, "Goes back down from TO to FROM in each run");
  sub->add_flag("--log", options->log,
                "Logarithmic steps: each point a fixed ratio above the "
                "last");
  AddReplyOptions(*sub, options->replies);
  AddJsonFlag(*sub, options->json);
  AddDryRunFlag(*sub, options->dryRun);
  sub->callback([&global, &command, options] {
    command = [&global, options](EventLoop& loop) {
      CommandReport report("sweep", global.port, options->json);
      return report.Run([&] { return Sweep(loop, global, *options, report); });
    };
  });
}

}  // namespace korvane::cli
