// SPDX-License-Identifier: MIT
#include "cli/scpi/remembered_settings.h"

#include <string>

#include "base/decimal_number.h"
#include "settings/frequency_range.h"
#include "settings/setting_rules.h"

namespace korvane::scpi {

RememberedSettings RememberedSettings::Start() {
  auto number = [](Setting setting) { return std::stoi(RuleOf(setting).startText); };
  return {number(Setting::Wave),
          // Read without ReadFrequency, whose limits are set up with its own file: the
          // commands' rules are set up from this before main.
          static_cast<double>(ReadDecimal(RuleOf(Setting::Frequency).startText)),
          number(Setting::Amplitude),
          number(Setting::Offset),
          0,
          {kMinFrq, kMaxFrq, 101, 0, false},
          false};
}

}  // namespace korvane::scpi
