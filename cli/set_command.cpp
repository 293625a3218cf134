// SPDX-License-Identifier: MIT
#include <algorithm>
#include <optional>
#include <vector>

#include "cli/command_report.h"
#include "cli/commands.h"
#include "session/exit_codes.h"
#include "settings/setting_rules.h"

namespace korvane::cli {

namespace {

// Turns the texts given for up to four settings into protocol lines and sends them. Parsing only
// stores the texts; the callback then leaves a closure in the command variable, and the checks and
// the sending happen when that runs. The option table drives both halves: position i in the texts
// is row i of the table, so lines go out in table order whatever the order on the command line.
struct SettingOption {
  const char* name;
  Setting setting;
  const char* help;
};

// In the order the lines go out.
constexpr SettingOption kSettingOptions[] = {
    {"--wave", Setting::Wave, "The built-in waveform, sent as SET_WAVE=T"},
    {"--freq", Setting::Frequency, "The frequency text, sent as SET_FRQ=T"},
    {"--amp", Setting::Amplitude, "The amplitude text, sent as SET_AMP=T"},
    {"--off", Setting::Offset, "The offset text, sent as SET_OFF=T"},
};

// Serves both the help text and the refusal, so the two cannot disagree. Limits 1 and 1 give
// "exactly 1 character", 1 and 8 give "1 to 8 characters".
std::string LengthRule(const SettingRule& rule) {
  if (rule.minLength == rule.maxLength)
    return "exactly " + std::to_string(rule.minLength) +
           (rule.minLength == 1 ? " character" : " characters");
  return std::to_string(rule.minLength) + " to " + std::to_string(rule.maxLength) + " characters";
}

// A CR or LF would end the command line early and send the rest as a line of its own; no
// other control character belongs in a setting either.
bool HoldsControlCharacter(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    // Where char is signed, a byte such as 0xE9 is negative and would pass for one below 32; as
    // unsigned it is 233 and is let through.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 32 || byte == 127;
  });
}

}  // namespace

void AddSetCommand(CLI::App& app, const GlobalOptions& global, Command& command) {
  CLI::App* sub = app.add_subcommand(
      "set", "Sends the given settings, each as typed, in the order wave, freq, amp, off");
  struct Options {
    // An empty optional means the option was not given, which differs from an option given with an
    // empty text: that one is still judged below.
    std::vector<std::optional<std::string>> texts =
        std::vector<std::optional<std::string>>(std::size(kSettingOptions));
    ReplyOptions replies;
    bool json = false;
    bool dryRun = false;
  };
  // Shared because the parser's setters and the stored command use it after this function has
  // returned.
  auto options = std::make_shared<Options>();
  for (size_t i = 0; i < std::size(kSettingOptions); ++i) {
    sub->add_option_function<std::string>(
           kSettingOptions[i].name,
           [options, i](const std::string& text) { options->texts[i] = text; },
           kSettingOptions[i].help + std::string(" (") +
               LengthRule(RuleOf(kSettingOptions[i].setting)) + ")")
        ->type_name("T");
  }
  AddReplyOptions(*sub, options->replies);
  AddJsonFlag(*sub, options->json);
  AddDryRunFlag(*sub, options->dryRun);
  // Both global and command are captured by reference, so they must outlive the parse, and global
  // the run as well.
  sub->callback([&global, &command, options] {
    command = [&global, options](EventLoop& loop) {
      CommandReport report("set", global.port, options->json);
      return report.Run([&] {
        // Every text is judged before anything is sent: a refused one sends nothing at all.
        std::vector<std::string> lines;
        for (size_t i = 0; i < options->texts.size(); ++i) {
          if (!options->texts[i]) continue;
          const SettingOption& option = kSettingOptions[i];
          if (HoldsControlCharacter(*options->texts[i]))
            throw Failure(kUsage, std::string(option.name) +
                                      " holds a control character (such as a CR or LF, which "
                                      "would end the command line); nothing was sent");
          const std::optional<std::string> line = SettingLine(option.setting, *options->texts[i]);
          if (!line)
            throw Failure(kUsage, std::string(option.name) + " takes " +
                                      LengthRule(RuleOf(option.setting)) + "; nothing was sent");
          lines.push_back(*line);
        }
        if (lines.empty())
          throw Failure(kUsage, "set needs at least one of --wave, --freq, --amp, --off");
        // A dry run comes after the checks, so it refuses what a real run would, and before Open,
        // so it needs no port.
        if (options->dryRun) {
          PrintDryRun(lines);
          return int{kSuccess};
        }
        report.Open(loop, global, options->replies);
        for (const std::string& line : lines) report.Send(line);
        report.AwaitReplies(options->replies);
        return int{kSuccess};
      });
    };
  });
}

}  // namespace korvane::cli
