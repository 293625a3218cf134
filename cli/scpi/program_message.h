// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/scpi/scpi_error.h"

namespace korvane::scpi {

// Finds where program messages end in a stream of bytes: at LF, except inside the bytes of
// a definite-length block (#<n><length><bytes>), which may hold any byte. A LF inside a
// quoted string ends the message too, so a stray quote cannot swallow what follows.
class MessageFramer {
 public:
  // The index of the LF that ends the message that starts at index 0 of bytes, or nothing
  // while it is incomplete. Bytes seen before are not scanned again.
  std::optional<std::size_t> FindEnd(std::string_view bytes);
  // The next message starts at index 0 of the bytes given next.
  void Restart() { *this = MessageFramer(); }

 private:
  enum class State { Plain, Quoted, Hash, LengthDigits, Data };
  std::size_t scanned_ = 0;
  State state_ = State::Plain;
  char quote_ = 0;
  int digitsLeft_ = 0;
  std::size_t dataLeft_ = 0;
};

// One parameter of a program message unit.
struct Parameter {
  enum class Kind { Number, Characters, String, Block };
  Kind kind;
  // A number's text without its unit, a keyword upper-cased, a string's characters with
  // doubled quotes undone, a block's bytes.
  std::string text;
  // A number's unit suffix, upper-cased; empty when it has none.
  std::string unit;
};

// One mnemonic of a header: its letters upper-cased and its numeric suffix (-1: none).
struct Mnemonic {
  std::string name;
  long suffix = -1;
};

// One program message unit: a header and its parameters.
struct ProgramUnit {
  bool common = false;  // *IDN?: one mnemonic, without the star
  bool rooted = false;  // a leading ':'
  bool query = false;
  std::vector<Mnemonic> mnemonics;
  std::vector<Parameter> parameters;
};

// The units of one message (without its LF) up to the first syntax fault, and that fault.
struct ProgramMessage {
  std::vector<ProgramUnit> units;
  std::optional<Fault> fault;
  // A query header stands among the units (or in the faulty one).
  bool hasQuery = false;
};

ProgramMessage ParseMessage(std::string_view message);

// The most characters of a mnemonic.
inline constexpr std::size_t kMaxMnemonicLength = 12;

}  // namespace korvane::scpi
