// SPDX-License-Identifier: MIT
#include <cstdint>
#include <optional>
#include <string>

#include "app/main_form.h"
#include "base/decimal_number.h"
#include "link/protocol.h"
#include "settings/frequency_range.h"

namespace korvane {

namespace {

// Reads one bound from its field, limited, or the fallback when the field cannot be read,
// and writes it back in the three-decimal form.
double ReadBound(TEdit& field, double fallback, double maxFrq) {
  const std::optional<double> read = ReadFrequency(field.Text());
  const double bound = read ? LimitedFrequency(*read, maxFrq) : fallback;
  field.SetText(ThreeDecimalText(bound));
  return bound;
}

}  // namespace

void TForm1::StartFrequencyRange() {
  MaxFrq = kMaxFrq;
  ED_Max_Frq.SetText(ThreeDecimalText(MaxFrq));
  ED_Max.SetText(ThreeDecimalText(MaxFrq));
  Label15.SetCaption("1.0 - " + ThreeDecimalText(MaxFrq));
}

void TForm1::SB_FrqChange(TObject*) {
  const int32_t position = SB_Frq.Position();
  const double lower = ReadBound(ED_Min, kMinFrq, MaxFrq);
  const double upper = ReadBound(ED_Max, MaxFrq, MaxFrq);
  // The span is stored as a double; the rest runs in extended precision in this order, and
  // only the result is stored.
  const double span = static_cast<double>(static_cast<long double>(upper) - lower);
  const long double frequency = lower + span / 1000.0L * position;
  ED_Wert.SetText(ThreeDecimalText(LimitedFrequency(static_cast<double>(frequency), MaxFrq)));
  // The line carries exactly the digits shown. A run nested in this pause by a newer
  // position sets the final field and line; nothing may follow this call.
  SendCmd(protocol::kSetFrq + ED_Wert.Text());
}

}  // namespace korvane
