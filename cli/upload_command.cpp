// SPDX-License-Identifier: MIT
#include <optional>
#include <vector>

#include "base/errors.h"
#include "cli/command_report.h"
#include "cli/commands.h"
#include "cli/input_file.h"
#include "cli/number_options.h"
#include "cli/output.h"
#include "cli/terminal.h"
#include "link/reply_lines.h"
#include "session/exit_codes.h"
#include "waveform/upload_sequence.h"
#include "waveform/waveform_check.h"
#include "waveform/waveform_lines.h"
#include "waveform/waveform_width.h"

namespace korvane::cli {

namespace {

// Checks a waveform file, sends it to the board line by line and turns the board's verdict into
// the exit code. Parsing fills the options, and the stored command later hands them to Upload,
// which reads, checks and builds all lines before it opens the port. The handler given to Open
// shares the verdict, the last-line flag and the progress bar with the sending loop, so these are
// declared before the port opens.
struct UploadOptions {
  std::string file;
  int width = 0;  // 0: the smallest that holds the list
  double timeout = 5;
  bool json = false;
  bool dryRun = false;
};

int Upload(EventLoop& loop, const GlobalOptions& global, const UploadOptions& options,
           CommandReport& report) {
  // The file and the check come first: a list that cannot go out never touches the port.
  std::vector<std::string> samples;
  try {
    samples = WaveformLines(ReadInputFile(options.file, loop));
  } catch (const Exception& e) {
    throw Failure(kCheckFailed, std::string(e.what()) + "; no line was sent");
  }
  // The width sets the table size that the list is checked against, so a --width too small for the
  // list fails here, before the port is opened.
  const int bits = options.width != 0 ? options.width : SmallestWidthFor(samples.size());
  const std::string check = WaveformVerdict(samples, TableSize(bits));
  if (check != kCheckPassed)
    throw Failure(kCheckFailed, InputName(options.file) + ": " + check + " (width " +
                                    std::to_string(bits) + ", " + std::to_string(TableSize(bits)) +
                                    " items at most)");
  const std::vector<UploadStep> steps = UploadSequence(bits, samples);
  if (options.dryRun) {
    std::vector<std::string> lines;
    for (const UploadStep& step : steps) lines.push_back(step.line);
    PrintDryRun(lines);
    return kSuccess;
  }

  // The board can judge the upload only once it has every line: a verdict before the last
  // one (a stale reply, a confused board) is told, and decides nothing.
  Verdict verdict = Verdict::None;
  // Tells the handler whether a verdict counts yet; the sending loop sets it.
  bool lastLineSent = false;
  std::optional<ProgressBar> bar;
  // On standard error, in the bar's place while it shows.
  const auto tell = [&bar](const std::string& line) {
    if (bar) {
      bar->Note(line);
    } else {
      WriteErr(line + "\n");
    }
  };
  BoardLink& board = report.Open(loop, global, [&](const std::string& line) {
    const Verdict said = VerdictOf(line);
    if (said == Verdict::None) {
      tell(line);  // a board that explains itself is heard
    } else if (!lastLineSent) {
      // The early verdict is shown but not stored, so the wait after the last line still needs a
      // fresh one.
      tell("korvane-cli: the board answered " + line +
           " before the upload's last line went out; that is not the verdict");
    } else if (verdict == Verdict::None) {
      // The first verdict after the last line stands; later ones change nothing.
      verdict = said;
    }
  });
  try {
    // The bar is made only now because its clock starts with it: time spent opening the port would
    // distort the time left.
    bar.emplace(static_cast<long>(steps.size()));
    for (const UploadStep& step : steps) {
      // Compares addresses, so step must stay a reference: a copy would never match. The flag is
      // set before Send, so a verdict handled during that very call already counts.
      lastLineSent = &step == &steps.back();
      board.Send(step.line);
      bar->Update(board.LinesSent());
    }
  } catch (const Failure& failure) {
    // Only an interruption gets the count of lines sent added to its message, and it keeps its
    // exit code; every other failure passes on unchanged.
    if (!loop.Interrupted()) throw;
    throw Failure(failure.Code(), std::string(failure.what()) + " after " +
                                      std::to_string(board.LinesSent()) + " of " +
                                      std::to_string(steps.size()) +
                                      " lines: the board holds a partial table; upload again");
  }
  // Destroying the bar ends its line on the terminal, so what follows starts on a new one; from
  // here the handler writes plain lines.
  bar.reset();
  board.Wait(SecondsFromNow(options.timeout), [&verdict] { return verdict != Verdict::None; });
  // Set before the check for a missing verdict, so the report is told of that outcome too.
  report.SetVerdict(verdict);
  if (verdict == Verdict::None)
    throw Failure(kNoVerdict, "no verdict from the board within " + NumberText(options.timeout) +
                                  " s of the upload's last line; try a longer --timeout");
  if (!options.json) PrintLine(VerdictText(verdict));
  return verdict == Verdict::Ok ? kSuccess : kVerifyError;
}

}  // namespace

void AddUploadCommand(CLI::App& app, const GlobalOptions& global, Command& command) {
  CLI::App* sub = app.add_subcommand(
      "upload", "Checks a waveform file as the window does, uploads it and awaits the verdict");
  auto options = std::make_shared<UploadOptions>();
  sub->add_option("FILE", options->file,
                  "A waveform file: one sample value 0..4095 a line; - for standard input")
      ->required();
  sub->add_option("--width", options->width,
                  "The table width in bits, 1 to 12 (default: the smallest whose table holds "
                  "the list)")
      ->type_name("BITS")
      ->transform(WholeWithin(kMinWaveBits, kMaxWaveBits));
  sub->add_option("--timeout", options->timeout,
                  "How long to await the verdict after the last line, in seconds (default 5)")
      ->type_name("SECONDS")
      ->check(Within(0, 3600));
  AddJsonFlag(*sub, options->json);
  AddDryRunFlag(*sub, options->dryRun);
  sub->callback([&global, &command, options] {
    command = [&global, options](EventLoop& loop) {
      CommandReport report("upload", global.port, options->json);
      return report.Run([&] { return Upload(loop, global, *options, report); });
    };
  });
}

}  // namespace korvane::cli
