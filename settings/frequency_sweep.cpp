#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "app/decimal_number.h"
#include "app/errors.h"
#include "app/main_form.h"
#include "link/protocol.h"

namespace korvane {

namespace {

// The lowest frequency the sweep sets or takes as a bound.
constexpr double kMinFrq = 1.0;

// Halfway between the largest double and 2^1024: a value this large or larger rounds to
// infinity when it is stored as a double.
const long double kDoubleOverflow = std::ldexp(1.0L, 1024) - std::ldexp(1.0L, 970);

// Limits a value to kMinFrq..maxFrq; written as "not >= kMinFrq" so that NaN becomes kMinFrq.
double Limited(double value, double maxFrq) {
  if (!(value >= kMinFrq)) value = kMinFrq;
  if (value > maxFrq) value = maxFrq;
  return value;
}

// A text read as a decimal number and stored as a double; nothing when the text cannot be
// read or the value does not fit a double.
std::optional<double> ReadAsDouble(const std::string& text) {
  long double value;
  try {
    value = ReadDecimal(text);
  } catch (const EConvertError&) {
    return std::nullopt;
  }
  if (std::fabs(value) >= kDoubleOverflow) return std::nullopt;
  return static_cast<double>(value);
}

// Reads one bound from its field, limited, or the fallback when the field cannot be read,
// and writes it back in the three-decimal form.
double ReadBound(TEdit& field, double fallback, double maxFrq) {
  const std::optional<double> read = ReadAsDouble(field.Text());
  const double bound = read ? Limited(*read, maxFrq) : fallback;
  field.SetText(ThreeDecimalText(bound));
  return bound;
}

}  // namespace

void TForm1::SB_FrqChange(TObject*) {
  const int32_t position = SB_Frq.Position();
  const double lower = ReadBound(ED_Min, kMinFrq, MaxFrq);
  const double upper = ReadBound(ED_Max, MaxFrq, MaxFrq);
  // The span is stored as a double; the rest runs in extended precision in this order, and
  // only the result is stored.
  const double span = static_cast<double>(static_cast<long double>(upper) - lower);
  const long double frequency = lower + span / 1000.0L * position;
  ED_Wert.SetText(ThreeDecimalText(Limited(static_cast<double>(frequency), MaxFrq)));
  // The line carries exactly the digits shown. A run nested in this pause by a newer
  // position sets the final field and line; nothing may follow this call.
  SendCmd(protocol::kSetFrq + ED_Wert.Text());
}

}  // namespace korvane
