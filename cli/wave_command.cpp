// SPDX-License-Identifier: MIT
#include <cstdio>
#include <limits>
#include <map>
#include <memory>

#include "cli/commands.h"
#include "cli/input_file.h"
#include "cli/number_options.h"
#include "cli/output.h"
#include "session/exit_codes.h"
#include "waveform/waveform_check.h"
#include "waveform/waveform_file.h"
#include "waveform/waveform_import.h"
#include "waveform/waveform_lines.h"
#include "waveform/waveform_shapes.h"
#include "waveform/waveform_values.h"
#include "waveform/waveform_width.h"

namespace korvane::cli {

namespace {

// Generates, imports and checks waveform lists without a board. Each subcommand parses into its
// own shared options and stores a closure in the command variable; the work starts only when that
// closure runs. Generating and importing both end in PrintList, while checking prints a verdict
// and repeats it as the exit code. Errors in the waveform code become a Failure: a usage error
// when the options alone are at fault, a failed check when the input file is. This map gives the
// separator names as keys, for the parser's check and the later lookup.
const std::map<std::string, char> kSeparators(kSeparatorNames.begin(), kSeparatorNames.end());

// "a, b or c": the names as a help text lists them.
std::string Listed(const std::vector<std::string>& names) {
  std::string text;
  // The first name is tested first, so a single name stands alone: one gives "a", two give "a or
  // b", three give "a, b or c".
  for (size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  return text;
}

// The list as the memo holds it, so "> file.csv" makes a file the window loads; into the
// file of --output as the window saves one, so a failed write leaves the old file as it was.
int PrintList(const std::vector<int>& samples, const std::string& output) {
  const std::string text = WaveformText(samples);
  // Empty is the state when --output was not given; "-" asks for standard output by name.
  if (output.empty() || output == "-") {
    WriteOut(text);
    return kSuccess;
  }
  try {
    WriteWaveformFileAtomically(output, text);
  } catch (const Exception& e) {
    throw Failure(kOutputFailed, e.what());
  }
  return kSuccess;
}

// The parser keeps a reference to output, so the string must outlive the parse. Callers pass a
// member of the options that their callback's capture keeps alive.
void OutputOption(CLI::App* sub, std::string& output) {
  sub->add_option("--output,-o", output,
                  "Writes the list to FILE instead of standard output (\"-\"), replacing it "
                  "only once all of it is written")
      ->type_name("FILE");
}

// Without --items the optional stays empty, and each caller gives that its own meaning: the
// generator takes kStartTableSize values, the import gets no count to resample to.
CLI::Option* ItemsOption(CLI::App* sub, std::optional<int>& items, const std::string& help) {
  return sub->add_option("--items", items, help)
      ->type_name("N")
      ->transform(WholeWithin(1, TableSize(kMaxWaveBits)));
}

void AddGenerate(CLI::App* wave, Command& command) {
  CLI::App* sub = wave->add_subcommand(
      "generate", "Prints a generated list, one value a line: SHAPE from --lo to --hi");
  struct Options {
    std::string shape;
    std::optional<int> items;
    ShapeParameters p;
    std::optional<double> level;
    std::string output;
  };
  auto o = std::make_shared<Options>();
  // One list of names serves the help text and the membership check, so a shape that is offered is
  // also accepted.
  std::vector<std::string> names(kWaveShapeNames.begin(), kWaveShapeNames.end());
  sub->add_option("SHAPE", o->shape, Listed(names))->required()->check(CLI::IsMember(names));
  ItemsOption(sub, o->items, "Number of values (default " + std::to_string(kStartTableSize) + ")");
  sub->add_option("--cycles", o->p.cycles, "Cycles over the list (default 1)")
      ->type_name("C")
      ->check(Finite());
  sub->add_option("--phase", o->p.phase, "Phase at the first value, in degrees (default 0)")
      ->type_name("DEG")
      ->check(Finite());
  sub->add_option("--lo", o->p.lo, "Lowest value (default 0)")->type_name("V")->check(Finite());
  sub->add_option("--hi", o->p.hi, "Highest value (default 4095)")->type_name("V")->check(Finite());
  sub->add_option("--duty", o->p.duty, "square: the part of a cycle at --hi (default 0.5)")
      ->type_name("D")
      ->check(Within(0, 1));
  sub->add_option("--level", o->level, "dc: the level (default the middle of --lo and --hi)")
      ->type_name("V")
      ->check(Finite());
  sub->add_option("--seed", o->p.seed, "noise: the seed; the same seed gives the same values")
      ->type_name("S")
      ->transform(WholeWithin(0, std::numeric_limits<std::uint64_t>::max()));
  sub->add_option("--expr", o->p.formula,
                  "formula: the value of item i of n at x = frac(cycles * i / n + phase / 360), "
                  "with the constant pi, for example \"2047.5 * (1 + sin(2 * pi * x))\"")
      ->type_name("F");
  OutputOption(sub, o->output);
  sub->callback([o, &command] {
    command = [o](EventLoop&) {
      // Dereferenced without a test: the parser has let through only names from kWaveShapeNames.
      o->p.shape = *WaveShapeNamed(o->shape);
      o->p.items = o->items.value_or(kStartTableSize);
      o->p.level = o->level;
      // True when both sides agree, which are the two refused cases: formula without --expr gives
      // true == true, dc with --expr gives false == false. An empty --expr counts as none.
      if ((o->p.shape == WaveShape::Formula) == o->p.formula.empty())
        throw Failure(kUsage, "--expr gives the formula, and only the formula shape takes it");
      try {
        // Everything the generator works on came from the options, so its errors are reported as
        // usage errors.
        return PrintList(GenerateWaveform(o->p), o->output);
      } catch (const EWaveformError& e) {
        throw Failure(kUsage, e.what());
      }
    };
  });
}

void AddImport(CLI::App* wave, Command& command) {
  CLI::App* sub = wave->add_subcommand(
      "import", "Prints the values of a file from another tool, mapped onto 0..4095");
  struct Options {
    std::string file;
    std::string separator;
    ImportOptions options;
    std::string output;
  };
  // Held by the callback and by the stored command, so the values survive until the import runs.
  auto o = std::make_shared<Options>();
  sub->add_option("FILE", o->file,
                  "A text file: a header line, # comments and several columns "
                  "are allowed; - for standard input")
      ->required();
  sub->add_option(
         "--column", o->options.column,
         "The column to take, from 1 (default the first that holds a number, after a time column)")
      ->type_name("K")
      ->transform(WholeWithin(1, 1000));
  std::vector<std::string> separators;
  // Taken from kSeparatorNames and not from the map, which would list the names in sorted order.
  for (const auto& [name, separator] : kSeparatorNames) separators.push_back(name);
  sub->add_option("--separator", o->separator,
                  Listed(separators) +
                      " (default the first of ; tab , that the file uses, else blanks); a comma "
                      "that does not separate is a decimal comma")
      ->type_name("S")
      ->check(CLI::IsMember(kSeparators));
  CLI::Option* from = sub->add_option("--from", o->options.from,
                                      "The value that becomes 0, for example -1 (with --to)")
                          ->type_name("V")
                          ->check(Finite());
  CLI::Option* to = sub->add_option("--to", o->options.to,
                                    "The value that becomes 4095, for example 1 (with --from)")
                        ->type_name("V")
                        ->check(Finite());
  // Each option needs the other, so the parser refuses one alone. The command relies on this: it
  // tests only from before it reads both.
  from->needs(to);
  to->needs(from);
  ItemsOption(sub, o->options.items, "Resamples to this many values, as one repeating cycle");
  OutputOption(sub, o->output);
  sub->callback([o, &command] {
    command = [o](EventLoop& loop) {
      // The lookup cannot fail, as the parser checked the name against the same map. Without
      // --separator the field is left alone and the import picks the separator from the file.
      if (!o->separator.empty()) o->options.separator = kSeparators.at(o->separator);
      // Equal bounds span no range that could be stretched onto 0..4095.
      if (o->options.from && *o->options.from == *o->options.to)
        throw Failure(kUsage, "--from and --to must differ");
      std::string text;
      // Reading and importing have separate handlers because their messages differ: a reading
      // error is passed on as it is, an import error gets the input's name in front.
      try {
        text = ReadInputFile(o->file, loop);
      } catch (const Exception& e) {
        throw Failure(kCheckFailed, e.what());
      }
      try {
        return PrintList(ImportWaveform(text, o->options), o->output);
      } catch (const EWaveformError& e) {
        throw Failure(kCheckFailed, InputName(o->file) + ": " + e.what());
      }
    };
  });
}

// A list that fails the check is a result here and not a thrown failure: its verdict goes out
// through PrintLine like a good one, and only the exit code differs. An input that cannot be read
// does throw.
void AddCheck(CLI::App* wave, Command& command) {
  CLI::App* sub = wave->add_subcommand(
      "check", "Prints the check's verdict on a waveform file, as the window shows it");
  struct Options {
    std::string file;
    std::optional<int> bits;
  };
  auto o = std::make_shared<Options>();
  sub->add_option("FILE", o->file, "A waveform file; - for standard input")->required();
  sub->add_option("--width", o->bits,
                  "The table width in bits, 1 to 12 (default the smallest whose table holds "
                  "the list, as the upload takes)")
      ->type_name("BITS")
      ->transform(WholeWithin(kMinWaveBits, kMaxWaveBits));
  sub->callback([o, &command] {
    command = [o](EventLoop& loop) {
      std::vector<std::string> lines;
      try {
        lines = WaveformLines(ReadInputFile(o->file, loop));
      } catch (const Exception& e) {
        throw Failure(kCheckFailed, e.what());
      }
      // Uses the same fallback as the upload, so without --width both judge a list against the
      // same table size.
      const int bits = o->bits.value_or(SmallestWidthFor(lines.size()));
      const std::string verdict = WaveformVerdict(lines, TableSize(bits));
      PrintLine(verdict);
      return int{verdict == kCheckPassed ? kSuccess : kCheckFailed};
    };
  });
}

}  // namespace

void AddWaveCommand(CLI::App& app, Command& command) {
  CLI::App* wave =
      app.add_subcommand("wave", "Makes, imports and checks waveform files without a board");
  // Exactly one subcommand is required: a bare "wave" is refused by the parser, which would
  // otherwise leave command unset.
  wave->require_subcommand(1);
  AddGenerate(wave, command);
  AddImport(wave, command);
  AddCheck(wave, command);
}

}  // namespace korvane::cli
