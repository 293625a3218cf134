// SPDX-License-Identifier: MIT
#include "cli/scpi/command_tree.h"

#include <cctype>
#include <stdexcept>

namespace korvane::scpi {

namespace {

// Drops the lower-case letters and keeps the rest, digits and signs included: "FREQuency" gives
// "FREQ", and "*IDN" stays whole.
std::string ShortForm(std::string_view longForm) {
  std::string form;
  for (const char c : longForm)
    if (!std::islower(static_cast<unsigned char>(c))) form += c;
  return form;
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

}  // namespace

// input has to be in capitals already, and only the two exact forms match: FREQ and FREQUENCY do,
// FREQU does not.
bool MatchesKeyword(std::string_view input, std::string_view longForm) {
  return input == ShortForm(longForm) || input == Upper(longForm);
}

// Expands the alternatives into one entry each, while an optional node stays in its path, marked
// for MatchFrom to skip. "[SOURce[1]:]FREQuency[:CW|:FIXed]" becomes two entries, SOURce FREQuency
// CW and SOURce FREQuency FIXed. Resolve takes the first entry that matches, so the order of the
// calls counts.
void CommandTree::Add(std::string_view pattern, std::size_t command) {
  // One node: a name, then its suffix range in brackets when it takes one.
  auto node = [](std::string_view text, bool optional) {
    while (!text.empty() && text.front() == ':') text.remove_prefix(1);
    while (!text.empty() && text.back() == ':') text.remove_suffix(1);
    long maxSuffix = 0;
    if (const size_t open = text.find('['); open != std::string_view::npos) {
      // stol stops at the closing bracket, so "1]" reads as 1.
      maxSuffix = std::stol(std::string(text.substr(open + 1)));
      text = text.substr(0, open);
    }
    return Node{std::string(text), ShortForm(text), Upper(text), optional, maxSuffix};
  };
  // Starts with one empty path, not with none, so that the first element has a path to extend.
  std::vector<std::vector<Node>> paths(1);
  size_t i = 0;
  while (i < pattern.size()) {
    if (pattern[i] == ':') {
      ++i;
      continue;
    }
    std::vector<Node> choices;
    if (pattern[i] == '[') {
      size_t end = i + 1;
      // Counts depth so that the bracket of a suffix does not close the group: for "[SOURce[1]:]"
      // end stops at 12, one past the outer bracket, and the group is "SOURce[1]:".
      for (int depth = 1; depth > 0; ++end) {
        if (end >= pattern.size()) throw std::logic_error("unbalanced header pattern");
        depth += pattern[end] == '[' ? 1 : pattern[end] == ']' ? -1 : 0;
      }
      std::string_view group = pattern.substr(i + 1, end - i - 2);
      for (size_t bar; (bar = group.find('|')) != std::string_view::npos;) {
        choices.push_back(node(group.substr(0, bar), true));
        group.remove_prefix(bar + 1);
      }
      choices.push_back(node(group, true));
      i = end;
    } else {
      // In "FREQuency[:CW]" the name stops at the bracket, which the next round reads as an
      // optional group.
      size_t end = pattern.find_first_of(":[", i);
      // A bracket right after a name holds its suffix.
      if (end != std::string_view::npos && pattern[end] == '[' && end + 1 < pattern.size() &&
          std::isdigit(static_cast<unsigned char>(pattern[end + 1])))
        end = pattern.find(']', end) + 1;
      if (end == std::string_view::npos) end = pattern.size();
      choices.push_back(node(pattern.substr(i, end - i), false));
      i = end;
    }
    // Each path so far is copied once for each choice: two paths and three choices make six.
    std::vector<std::vector<Node>> grown;
    for (const auto& path : paths)
      for (const Node& choice : choices) {
        grown.push_back(path);
        grown.back().push_back(choice);
      }
    paths = std::move(grown);
  }
  for (auto& path : paths) entries_.push_back({std::move(path), command});
}

bool CommandTree::MatchFrom(const std::vector<Node>& nodes, std::size_t node,
                            const std::vector<Mnemonic>& mnemonics, std::size_t mnemonic,
                            bool& suffixFault) {
  if (mnemonic == mnemonics.size()) {
    // The input is used up, so the nodes left over must all be optional.
    for (size_t i = node; i < nodes.size(); ++i)
      if (!nodes[i].optional) return false;
    return true;
  }
  if (node == nodes.size()) return false;
  const Node& here = nodes[node];
  const Mnemonic& input = mnemonics[mnemonic];
  if (input.name == here.shortUpper || input.name == here.longUpper) {
    // A negative suffix means none was written. With maxSuffix 0 the range is empty, so a written
    // suffix is a fault, as is a 0.
    if (input.suffix < 0 || (input.suffix >= 1 && input.suffix <= here.maxSuffix)) {
      if (MatchFrom(nodes, node + 1, mnemonics, mnemonic + 1, suffixFault)) return true;
    } else {
      suffixFault = true;
    }
  }
  // Leaves the optional node out and tries the same mnemonic on the next one, also after a name
  // that matched but led nowhere.
  return here.optional && MatchFrom(nodes, node + 1, mnemonics, mnemonic, suffixFault);
}

std::variant<CommandTree::Match, Fault> CommandTree::Resolve(
    const Path& path, const ProgramUnit& unit,
    const std::function<bool(std::size_t)>& accepts) const {
  if (unit.common) {
    const Mnemonic star{"*" + unit.mnemonics.front().name, unit.mnemonics.front().suffix};
    for (const Entry& entry : entries_)
      if (accepts(entry.command) && entry.nodes.size() == 1 &&
          entry.nodes.front().longForm == star.name && star.suffix < 0)
        return Match{entry.command, path};
    // A common header with a numeric suffix ends here too, not as a suffix fault.
    return Fault{Code::UndefinedHeader, {}};
  }
  // After "SOUR:FREQ:CW" the path is SOUR FREQ, so a following "FIX" is matched as SOUR FREQ FIX.
  Path header = unit.rooted ? Path() : path;
  header.insert(header.end(), unit.mnemonics.begin(), unit.mnemonics.end());
  bool suffixFault = false;
  for (const Entry& entry : entries_) {
    if (!accepts(entry.command) || !MatchFrom(entry.nodes, 0, header, 0, suffixFault)) continue;
    // The path keeps the mnemonics as written, without the optional nodes that were skipped: a
    // lone "FREQ" leaves it empty.
    header.pop_back();
    return Match{entry.command, std::move(header)};
  }
  // Told only after every entry has failed, since a later one may take the suffix that an earlier
  // one refused.
  if (suffixFault) return Fault{Code::HeaderSuffixOutOfRange, {}};
  return Fault{Code::UndefinedHeader, {}};
}

}  // namespace korvane::scpi
