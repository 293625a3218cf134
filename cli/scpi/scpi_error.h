// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace korvane::scpi {

// The error and event codes the parser reports, with the texts of their queue entries.
enum class Code {
  NoError = 0,
  CommandError = -100,
  SyntaxError = -102,
  DataTypeError = -104,
  ParameterNotAllowed = -108,
  MissingParameter = -109,
  MnemonicTooLong = -112,
  UndefinedHeader = -113,
  HeaderSuffixOutOfRange = -114,
  InvalidSuffix = -131,
  SuffixNotAllowed = -138,
  BlockDataError = -160,
  ParameterError = -220,
  SettingsConflict = -221,
  DataOutOfRange = -222,
  IllegalParameterValue = -224,
  InitIgnored = -213,
  QueueOverflow = -350,
  InputBufferOverrun = -363,
  QueryInterrupted = -410,
  QueryUnterminated = -420,
};

const char* CodeText(Code code);

// A fault found while a command is parsed or run; detail, when given, follows the code's
// text after a ";" in the queue entry.
struct Fault {
  Code code;
  std::string detail;
};

// A string as a response gives it: in double quotes, a quote inside written twice.
std::string QuotedText(const std::string& text);

// An entry as SYSTem:ERRor? answers it: -113,"Undefined header".
std::string ErrorEntry(const Fault& fault);

// The entry a connection that overran its input is sent before it is closed.
std::string OverrunLine();

// A connection's error queue. When it is full, its last entry gives way to -350.
class ErrorQueue {
 public:
  static constexpr std::size_t kCapacity = 20;

  void Add(Fault fault);
  // The oldest entry, taken from the queue; 0,"No error" when it is empty.
  Fault Take();
  std::size_t Count() const { return faults_.size(); }
  void Clear() { faults_.clear(); }

 private:
  std::deque<Fault> faults_;
};

}  // namespace korvane::scpi
