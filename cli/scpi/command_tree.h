// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/scpi/program_message.h"
#include "cli/scpi/scpi_error.h"

namespace korvane::scpi {

// A keyword in its long form, the short form in capitals: "FREQuency" takes FREQ and
// FREQUENCY in any case. input is upper-cased.
bool MatchesKeyword(std::string_view input, std::string_view longForm);

// The headers of the commands, each written in SCPI's notation: optional nodes in brackets,
// alternatives separated by '|', a numeric suffix a node takes in brackets after it
// ("[SOURce[1]:]FREQuency[:CW|:FIXed]", "*IDN").
class CommandTree {
 public:
  // The current path: the mnemonics of the last header but its final one, as written.
  using Path = std::vector<Mnemonic>;

  struct Match {
    std::size_t command;
    Path path;  // the current path after this header
  };

  void Add(std::string_view pattern, std::size_t command);

  // The command that the unit's header names from the current path (from the root for a
  // header with a leading ':' and for a common one); the current path's mnemonics and the
  // header's are matched together from the root. Only commands for which accepts(command)
  // holds count.
  // -113 when none does, -114 when one would but for a numeric suffix.
  std::variant<Match, Fault> Resolve(const Path& path, const ProgramUnit& unit,
                                     const std::function<bool(std::size_t)>& accepts) const;

 private:
  struct Node {
    std::string longForm;
    std::string shortUpper;  // the short form, and the long form upper-cased
    std::string longUpper;
    bool optional;
    long maxSuffix;  // 0: takes no suffix; n: takes 1 to n
  };
  struct Entry {
    std::vector<Node> nodes;
    std::size_t command;
  };
  static bool MatchFrom(const std::vector<Node>& nodes, std::size_t node,
                        const std::vector<Mnemonic>& mnemonics, std::size_t mnemonic,
                        bool& suffixFault);
  std::vector<Entry> entries_;
};

}  // namespace korvane::scpi
