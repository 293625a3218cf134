#include <cstddef>
#include <string>

#include "app/main_form.h"
#include "link/protocol.h"

namespace korvane {

namespace {

// One setting: the field whose text is sent, the command it is sent with, and the lengths
// of text that go out. Nothing else about the text is checked; the hints beside the fields
// are for the user only.
struct SettingRow {
  TEdit TForm1::*field;
  const char* prefix;
  size_t minLength;
  size_t maxLength;
};

constexpr SettingRow kWaveRow{&TForm1::ED_Wave, protocol::kSetWave, 1, 1};
constexpr SettingRow kFrqRow{&TForm1::ED_Frq, protocol::kSetFrq, 1, 9};
constexpr SettingRow kAmpRow{&TForm1::ED_Amp, protocol::kSetAmp, 1, 4};
constexpr SettingRow kOffRow{&TForm1::ED_Off, protocol::kSetOff, 1, 4};

// Sends the field's text exactly as typed when its length is within the row's limits, and
// does nothing otherwise.
void SendSetting(TForm1& form, const SettingRow& row) {
  const std::string text = (form.*row.field).Text();
  if (text.size() < row.minLength || text.size() > row.maxLength) return;
  form.SendCmd(row.prefix + text);
}

}  // namespace

void TForm1::BtnWSendClick(TObject*) {
  SendSetting(*this, kWaveRow);
}

void TForm1::BtnFSendClick(TObject*) {
  SendSetting(*this, kFrqRow);
}

void TForm1::BtnASendClick(TObject*) {
  SendSetting(*this, kAmpRow);
}

void TForm1::BtnOSendClick(TObject*) {
  SendSetting(*this, kOffRow);
}

}  // namespace korvane
