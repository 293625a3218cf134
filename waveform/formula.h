// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

namespace korvane {

// A formula in x, i and n with the constant pi, read once and evaluated for every item.
// Errors throw EWaveformError ("Formula error ...").
class Formula {
 public:
  explicit Formula(const std::string& text);
  ~Formula();
  Formula(Formula&&) noexcept;

  // The value for item i of n at x; a value that is no number is an error.
  double Sample(double x, int i, int n);

 private:
  struct Parser;
  std::string text_;
  std::unique_ptr<Parser> parser_;
};

}  // namespace korvane
