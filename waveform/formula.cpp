// SPDX-License-Identifier: MIT
#include "waveform/formula.h"

#include <muParser.h>

#include <cctype>
#include <cmath>
#include <numbers>

#include "waveform/waveform_values.h"

namespace korvane {

namespace {

// muParser's message without the place it names itself ("... found at position 4."): the
// message here names it once, as the character a user counts from 1.
std::string Reason(std::string message) {
  // The longest phrase comes first: " found at position " contains " at position ", and matching
  // the short one first would leave a stray " found". For example, "Unexpected x found at position
  // 4." ends up as "Unexpected x".
  for (const std::string phrase :
       {" found at position ", " at expression position ", " at position "}) {
    const size_t at = message.find(phrase);
    if (at == std::string::npos) continue;
    size_t end = at + phrase.size();
    // Takes the sign of a negative position along with its digits.
    if (end < message.size() && message[end] == '-') ++end;
    while (end < message.size() && std::isdigit(static_cast<unsigned char>(message[end]))) ++end;
    message.erase(at, end - at);
    break;
  }
  if (!message.empty() && message.back() == '.') message.pop_back();
  return message;
}

std::string FormulaErrorText(const std::string& formula, const mu::Parser::exception_type& e) {
  const std::string reason = Reason(e.GetMsg());
  // Positions count from 0, so 4 is reported as character 5. A negative one names no place, and
  // one at or past the text's length means the end.
  const int pos = e.GetPos();
  if (pos < 0) return "Formula error: " + reason;
  if (pos >= static_cast<int>(formula.size())) return "Formula error at its end: " + reason;
  return "Formula error at character " + std::to_string(pos + 1) + " of \"" + formula +
         "\": " + reason;
}

}  // namespace

// The parser keeps the addresses of x, i and n, so this object must not move. Formula holds it by
// pointer, and moving a Formula leaves the addresses valid.
struct Formula::Parser {
  mu::Parser parser;
  double x = 0, i = 0, n = 1;

  double Eval(double xValue, int iValue, int nValue) {
    x = xValue;
    i = iValue;
    n = nValue;
    return parser.Eval();
  }
};

Formula::Formula(const std::string& text) : text_(text), parser_(std::make_unique<Parser>()) {
  mu::Parser& parser = parser_->parser;
  try {
    parser.DefineVar("x", &parser_->x);
    parser.DefineVar("i", &parser_->i);
    parser.DefineVar("n", &parser_->n);
    parser.DefineConst("pi", std::numbers::pi);
    parser.SetExpr(text);
    parser_->Eval(0, 0, 1);  // reads the whole formula now, so a syntax error names its place
    // The count is known only after an evaluation. muParser accepts "x, i" as two results and Eval
    // would return just the last.
    if (parser.GetNumResults() != 1)
      throw EWaveformError("Formula error: \"" + text + "\" gives " +
                           std::to_string(parser.GetNumResults()) + " values, not one");
  } catch (const mu::Parser::exception_type& e) {
    throw EWaveformError(FormulaErrorText(text, e));
  }
}

// Defaulted here, where Parser is a complete type that unique_ptr can delete.
Formula::~Formula() = default;
// The source is left with a null parser_, so Sample must not be called on it afterwards.
Formula::Formula(Formula&&) noexcept = default;

double Formula::Sample(double x, int i, int n) {
  double value;
  try {
    value = parser_->Eval(x, i, n);
  } catch (const mu::Parser::exception_type& e) {
    throw EWaveformError(FormulaErrorText(text_, e));
  }
  // 0/0 ends up here if the parser returns NaN instead of throwing. Infinity passes and is left to
  // the caller.
  if (std::isnan(value))
    throw EWaveformError("Formula error: \"" + text_ +
                         "\" gives no number for i=" + std::to_string(i));
  return value;
}

}  // namespace korvane
