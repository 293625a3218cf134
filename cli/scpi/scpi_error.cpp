// SPDX-License-Identifier: MIT
#include "cli/scpi/scpi_error.h"

namespace korvane::scpi {

// With no default label a compiler can warn about a Code that has no text. The last return covers
// a value outside the enumeration.
const char* CodeText(Code code) {
  switch (code) {
    case Code::NoError:
      return "No error";
    case Code::CommandError:
      return "Command error";
    case Code::SyntaxError:
      return "Syntax error";
    case Code::DataTypeError:
      return "Data type error";
    case Code::ParameterNotAllowed:
      return "Parameter not allowed";
    case Code::MissingParameter:
      return "Missing parameter";
    case Code::MnemonicTooLong:
      return "Program mnemonic too long";
    case Code::UndefinedHeader:
      return "Undefined header";
    case Code::HeaderSuffixOutOfRange:
      return "Header suffix out of range";
    case Code::InvalidSuffix:
      return "Invalid suffix";
    case Code::SuffixNotAllowed:
      return "Suffix not allowed";
    case Code::BlockDataError:
      return "Block data error";
    case Code::ParameterError:
      return "Parameter error";
    case Code::SettingsConflict:
      return "Settings conflict";
    case Code::DataOutOfRange:
      return "Data out of range";
    case Code::IllegalParameterValue:
      return "Illegal parameter value";
    case Code::InitIgnored:
      return "Init ignored";
    case Code::QueueOverflow:
      return "Queue overflow";
    case Code::InputBufferOverrun:
      return "Input buffer overrun";
    case Code::QueryInterrupted:
      return "Query INTERRUPTED";
    case Code::QueryUnterminated:
      return "Query UNTERMINATED";
  }
  return "Command error";
}

// The text a"b becomes "a""b", and an empty text becomes a pair of quotes.
std::string QuotedText(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

// Code text and detail are joined before quoting, so a quote in the detail is doubled as well. A
// settings conflict with detail X gives -221,"Settings conflict;X".
std::string ErrorEntry(const Fault& fault) {
  std::string text = CodeText(fault.code);
  if (!fault.detail.empty()) text += ";" + fault.detail;
  return std::to_string(static_cast<int>(fault.code)) + "," + QuotedText(text);
}

// Adds its own line end, because this entry does not pass through Run, which ends ordinary
// responses.
std::string OverrunLine() {
  return ErrorEntry({Code::InputBufferOverrun, {}}) + "\n";
}

// The 21st fault is not stored, and the 20th is replaced by -350. The 19 oldest stay, and further
// faults rewrite the same last entry until one is taken.
void ErrorQueue::Add(Fault fault) {
  if (faults_.size() < kCapacity) {
    faults_.push_back(std::move(fault));
    return;
  }
  faults_.back() = {Code::QueueOverflow, {}};
}

// The entry is moved out before pop_front destroys it.
Fault ErrorQueue::Take() {
  if (faults_.empty()) return {Code::NoError, {}};
  Fault fault = std::move(faults_.front());
  faults_.pop_front();
  return fault;
}

}  // namespace korvane::scpi
