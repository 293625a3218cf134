// SPDX-License-Identifier: MIT
#include "cli/scpi/parameters.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "cli/scpi/command_tree.h"
#include "settings/frequency_range.h"

namespace korvane::scpi {

namespace {

// MINimum, MAXimum, DEFault: the index among them, or nothing for another parameter.
std::optional<std::size_t> BoundKeyword(const Parameter& parameter) {
  if (parameter.kind != Parameter::Kind::Characters) return std::nullopt;
  const char* bounds[] = {"MINimum", "MAXimum", "DEFault"};
  // The index returned is the one BoundOf takes, so the order of the names must agree with it.
  for (std::size_t i = 0; i < std::size(bounds); ++i)
    if (MatchesKeyword(parameter.text, bounds[i])) return i;
  return std::nullopt;
}

double BoundOf(std::size_t keyword, const NumberRule& rule) {
  return keyword == 0 ? rule.min : keyword == 1 ? rule.max : rule.def;
}

}  // namespace

void ExpectParameters(const ProgramUnit& unit, std::size_t least, std::size_t most) {
  if (unit.parameters.size() < least) throw Fault{Code::MissingParameter, {}};
  if (unit.parameters.size() > most) throw Fault{Code::ParameterNotAllowed, {}};
}

double NumberOf(const Parameter& parameter, const NumberRule& rule) {
  // The keywords come first, as the next check refuses every other parameter made of characters. A
  // bound is returned as the rule gives it, neither rounded nor checked against the range.
  if (const auto keyword = BoundKeyword(parameter)) return BoundOf(*keyword, rule);
  if (parameter.kind == Parameter::Kind::Characters)
    throw Fault{Code::IllegalParameterValue, parameter.text};
  if (parameter.kind != Parameter::Kind::Number) throw Fault{Code::DataTypeError, {}};
  long double factor = 1;
  if (!parameter.unit.empty()) {
    if (rule.units.empty()) throw Fault{rule.unitFault, parameter.unit};
    const UnitScale* scale = nullptr;
    // The parser has put the unit in capitals, so an exact comparison with the table's capitals
    // will do.
    for (const UnitScale& unit : rule.units)
      if (parameter.unit == unit.suffix) scale = &unit;
    if (!scale) throw Fault{Code::InvalidSuffix, parameter.unit};
    factor = scale->factor;
  }
  const std::optional<double> read = ReadFrequency(parameter.text);
  if (!read) throw Fault{Code::DataOutOfRange, {}};
  // The factor is applied before rounding and the range check, so min and max are in the command's
  // own unit: "2.5 kHz" is checked as 2500.
  double value = static_cast<double>(*read * factor);
  // Rounded before the range check: with a max of 100, 100.4 becomes 100 and passes, while 100.5
  // becomes 101 and is refused.
  if (rule.integer) value = std::round(value);
  // Written as a negation so that a NaN, for which both comparisons are false, is refused too.
  if (!(value >= rule.min && value <= rule.max)) throw Fault{Code::DataOutOfRange, {}};
  return value;
}

// A query takes at most one parameter, and only a bound's keyword: a number, string or block is a
// data type error.
double QueriedNumber(const ProgramUnit& unit, const NumberRule& rule, double current) {
  ExpectParameters(unit, 0, 1);
  if (unit.parameters.empty()) return current;
  const Parameter& parameter = unit.parameters.front();
  if (const auto keyword = BoundKeyword(parameter)) return BoundOf(*keyword, rule);
  if (parameter.kind == Parameter::Kind::Characters)
    throw Fault{Code::IllegalParameterValue, parameter.text};
  throw Fault{Code::DataTypeError, {}};
}

// The index follows the order of the caller's list, and the first keyword that matches wins.
std::size_t KeywordOf(const Parameter& parameter, std::initializer_list<const char*> keywords) {
  if (parameter.kind != Parameter::Kind::Characters) throw Fault{Code::DataTypeError, {}};
  std::size_t index = 0;
  for (const char* keyword : keywords) {
    if (MatchesKeyword(parameter.text, keyword)) return index;
    ++index;
  }
  throw Fault{Code::IllegalParameterValue, parameter.text};
}

std::string NumberText(double value) {
  // The shortest text of a double takes at most 24 characters. to_chars writes no terminating
  // zero, so the string is built up to result.ptr.
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

}  // namespace korvane::scpi
