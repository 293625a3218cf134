// SPDX-License-Identifier: MIT
#include <optional>
#include <string>

#include "app/main_form.h"
#include "settings/setting_rules.h"

namespace korvane {

namespace {

// Sends the field's text exactly as typed when the setting's rule lets it go out, and does
// nothing otherwise.
void SendSetting(TForm1& form, const TEdit& field, Setting setting) {
  if (const std::optional<std::string> line = SettingLine(setting, field.Text()))
    form.SendCmd(*line);
}

}  // namespace

void TForm1::SetSettingStartTexts() {
  ED_Wave.SetText(RuleOf(Setting::Wave).startText);
  ED_Frq.SetText(RuleOf(Setting::Frequency).startText);
  ED_Amp.SetText(RuleOf(Setting::Amplitude).startText);
  ED_Off.SetText(RuleOf(Setting::Offset).startText);
}

void TForm1::BtnWSendClick(TObject*) {
  SendSetting(*this, ED_Wave, Setting::Wave);
}

void TForm1::BtnFSendClick(TObject*) {
  SendSetting(*this, ED_Frq, Setting::Frequency);
}

void TForm1::BtnASendClick(TObject*) {
  SendSetting(*this, ED_Amp, Setting::Amplitude);
}

void TForm1::BtnOSendClick(TObject*) {
  SendSetting(*this, ED_Off, Setting::Offset);
}

}  // namespace korvane
