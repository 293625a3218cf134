// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>

#include "cli/scpi/program_message.h"
#include "cli/scpi/scpi_error.h"

namespace korvane::scpi {

// A unit suffix a number may carry, and the factor that takes it to the command's unit.
struct UnitScale {
  const char* suffix;
  long double factor;
};

// What a numeric parameter takes: a number from min to max in one of the units (none when
// units is empty: a suffix is then unitFault) or MINimum, MAXimum or DEFault. An integer
// parameter rounds a number to the nearest integer, halves away from zero.
struct NumberRule {
  double min;
  double max;
  double def;
  std::span<const UnitScale> units;
  Code unitFault = Code::SuffixNotAllowed;
  bool integer = false;
};

inline constexpr UnitScale kHertz[] = {{"HZ", 1}, {"KHZ", 1e3L}, {"MHZ", 1e6L}};
inline constexpr UnitScale kSeconds[] = {{"S", 1}, {"MS", 1e-3L}, {"US", 1e-6L}};

// Throws -109 when the unit has fewer parameters than least, -108 when it has more than most.
void ExpectParameters(const ProgramUnit& unit, std::size_t least, std::size_t most);

// The value of a numeric parameter; throws the fault of one the rule does not take.
double NumberOf(const Parameter& parameter, const NumberRule& rule);

// The value a query answers: current without a parameter, the rule's bound or default for
// MINimum, MAXimum or DEFault.
double QueriedNumber(const ProgramUnit& unit, const NumberRule& rule, double current);

// The index of the keyword (given in long form) that the parameter names; -104 for a
// parameter that is no keyword, -224 for another keyword.
std::size_t KeywordOf(const Parameter& parameter, std::initializer_list<const char*> keywords);

// A number as a response gives it: the shortest text that reads back as the same double.
std::string NumberText(double value);

}  // namespace korvane::scpi
