// SPDX-License-Identifier: MIT
#include "waveform/waveform_shapes.h"

#include <muParser.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <random>

#include "waveform/waveform_check.h"
#include "waveform/waveform_values.h"
#include "waveform/waveform_width.h"

namespace korvane {

namespace {

double Frac(double t) {
  return t - std::floor(t);
}

// muParser's message without the place it names itself ("... found at position 4."): the
// message here names it once, as the character a user counts from 1.
std::string Reason(std::string message) {
  for (const std::string phrase :
       {" found at position ", " at expression position ", " at position "}) {
    const size_t at = message.find(phrase);
    if (at == std::string::npos) continue;
    size_t end = at + phrase.size();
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
  const int pos = e.GetPos();
  if (pos < 0) return "Formula error: " + reason;
  if (pos >= static_cast<int>(formula.size())) return "Formula error at its end: " + reason;
  return "Formula error at character " + std::to_string(pos + 1) + " of \"" + formula +
         "\": " + reason;
}

// A formula in x, i and n, read once and evaluated for every item.
class Formula {
 public:
  explicit Formula(const std::string& text) : text_(text) {
    try {
      parser_.DefineVar("x", &x_);
      parser_.DefineVar("i", &i_);
      parser_.DefineVar("n", &n_);
      parser_.DefineConst("pi", std::numbers::pi);
      parser_.SetExpr(text);
      Eval(0, 0, 1);  // reads the whole formula now, so a syntax error names its place
      if (parser_.GetNumResults() != 1)
        throw EWaveformError("Formula error: \"" + text + "\" gives " +
                             std::to_string(parser_.GetNumResults()) + " values, not one");
    } catch (const mu::Parser::exception_type& e) {
      throw EWaveformError(FormulaErrorText(text, e));
    }
  }

  double Eval(double x, int i, int n) {
    x_ = x;
    i_ = i;
    n_ = n;
    return parser_.Eval();
  }

  double Sample(double x, int i, int n) {
    double value;
    try {
      value = Eval(x, i, n);
    } catch (const mu::Parser::exception_type& e) {
      throw EWaveformError(FormulaErrorText(text_, e));
    }
    if (std::isnan(value))
      throw EWaveformError("Formula error: \"" + text_ +
                           "\" gives no number for i=" + std::to_string(i));
    return value;
  }

 private:
  std::string text_;
  mu::Parser parser_;
  double x_ = 0, i_ = 0, n_ = 1;
};

// Whole numbers from lo to hi, each as likely as the next; the generator's output is the
// same on every platform for a seed.
std::vector<int> Noise(const ShapeParameters& p) {
  const int lo = SampleOf(std::min(p.lo, p.hi));
  const int hi = SampleOf(std::max(p.lo, p.hi));
  const std::uint64_t span = static_cast<std::uint64_t>(hi - lo) + 1;
  const std::uint64_t limit = std::mt19937_64::max() - std::mt19937_64::max() % span;
  std::mt19937_64 random(p.seed);
  std::vector<int> samples(p.items);
  for (int& sample : samples) {
    std::uint64_t r;
    do r = random();
    while (r >= limit);
    sample = lo + static_cast<int>(r % span);
  }
  return samples;
}

void Require(bool condition, const char* message) {
  if (!condition) throw EWaveformError(message);
}

}  // namespace

std::optional<WaveShape> WaveShapeNamed(const std::string& name) {
  const auto found = std::find(kWaveShapeNames.begin(), kWaveShapeNames.end(), name);
  if (found == kWaveShapeNames.end()) return std::nullopt;
  return static_cast<WaveShape>(found - kWaveShapeNames.begin());
}

const char* WaveShapeName(WaveShape shape) {
  return kWaveShapeNames.at(static_cast<size_t>(shape));
}

std::vector<int> GenerateWaveform(const ShapeParameters& p) {
  Require(p.items >= 1 && p.items <= TableSize(kMaxWaveBits),
          "The item count must be from 1 to 4096");
  Require(std::isfinite(p.cycles) && std::isfinite(p.phase) && std::isfinite(p.lo) &&
              std::isfinite(p.hi) && (!p.level || std::isfinite(*p.level)),
          "Cycles, phase, lo, hi and level must be numbers");
  Require(p.duty >= 0 && p.duty <= 1, "The duty must be from 0 to 1");
  if (p.shape == WaveShape::Noise) return Noise(p);

  std::optional<Formula> formula;
  if (p.shape == WaveShape::Formula) formula.emplace(p.formula);
  const double lo = p.lo, hi = p.hi, range = hi - lo;
  std::vector<int> samples(p.items);
  for (int i = 0; i < p.items; ++i) {
    const double x = Frac(p.cycles * i / p.items + p.phase / 360);
    double value = 0;
    switch (p.shape) {
      case WaveShape::Sine:
        value = lo + range * (1 + std::sin(2 * std::numbers::pi * x)) / 2;
        break;
      case WaveShape::Triangle:
        value = lo + range * (1 - std::abs(2 * x - 1));
        break;
      case WaveShape::Square:
        value = x < p.duty ? hi : lo;
        break;
      case WaveShape::Rising:
        value = lo + range * x;
        break;
      case WaveShape::Falling:
        value = hi - range * x;
        break;
      case WaveShape::Dc:
        value = p.level.value_or((lo + hi) / 2);
        break;
      case WaveShape::Formula:
        value = formula->Sample(x, i, p.items);
        break;
      case WaveShape::Noise:
        break;  // made above
    }
    samples[i] = SampleOf(value);
  }
  return samples;
}

}  // namespace korvane
