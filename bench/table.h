// SPDX-License-Identifier: MIT
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace korvane::bench {

// One row of a bench's table: what was measured, the figures, and whether the target holds.
struct Row {
  std::string measure;
  std::string program;
  std::string reference;
  std::string ratio;
  std::string target;
  bool met;
};

inline std::string Format(const char* format, double value) {
  char text[96];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The rows of one run, each reported on stderr as it comes and printed at the end as one
// Markdown table.
class Table {
 public:
  void Add(Row row) {
    std::fprintf(stderr, "%s: %s, %s\n", row.measure.c_str(), row.program.c_str(),
                 row.ratio.c_str());
    rows_.push_back(std::move(row));
  }
  void Print() const {
    std::printf("| measure | program | against | ratio | target | met |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (const Row& r : rows_)
      std::printf("| %s | %s | %s | %s | %s | %s |\n", r.measure.c_str(), r.program.c_str(),
                  r.reference.c_str(), r.ratio.c_str(), r.target.c_str(), r.met ? "yes" : "no");
  }
  bool AllMet() const {
    for (const Row& r : rows_)
      if (!r.met) return false;
    return true;
  }

 private:
  std::vector<Row> rows_;
};

}  // namespace korvane::bench
