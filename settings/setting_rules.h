// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace korvane {

// The four settings the generator takes as typed text.
enum class Setting { Wave, Frequency, Amplitude, Offset };

// What a setting's text is sent with, and the lengths of text that go out. Nothing else
// about the text is checked; the hints beside the window's fields are for the user only.
struct SettingRule {
  const char* prefix;
  std::size_t minLength;
  std::size_t maxLength;
  // The text the window's field starts with.
  const char* startText;
};

const SettingRule& RuleOf(Setting setting);

// The command line for the text exactly as typed, or nothing when its length is outside the
// setting's rule.
std::optional<std::string> SettingLine(Setting setting, const std::string& text);

}  // namespace korvane
