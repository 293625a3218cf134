// SPDX-License-Identifier: MIT
#include "settings/setting_rules.h"

#include "link/protocol.h"

namespace korvane {

// Holds the fixed rule of each setting and builds command lines from it: SettingLine looks the
// rule up, checks the text's length and puts the prefix in front. The rules are static, so the
// returned reference outlives the call.
const SettingRule& RuleOf(Setting setting) {
  static constexpr SettingRule kWave{protocol::kSetWave, 1, 1, "0"};
  static constexpr SettingRule kFrequency{protocol::kSetFrq, 1, 9, "100.0"};
  static constexpr SettingRule kAmplitude{protocol::kSetAmp, 1, 4, "2000"};
  static constexpr SettingRule kOffset{protocol::kSetOff, 1, 4, "0"};
  switch (setting) {
    case Setting::Wave:
      return kWave;
    case Setting::Frequency:
      return kFrequency;
    case Setting::Amplitude:
      return kAmplitude;
    case Setting::Offset:
      break;
  }
  return kOffset;
}

std::optional<std::string> SettingLine(Setting setting, const std::string& text) {
  const SettingRule& rule = RuleOf(setting);
  // Both limits are included: for Amplitude "2000" passes, "20000" and an empty text do not.
  if (text.size() < rule.minLength || text.size() > rule.maxLength) return std::nullopt;
  return rule.prefix + text;
}

}  // namespace korvane
