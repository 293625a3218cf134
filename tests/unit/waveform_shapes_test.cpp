// SPDX-License-Identifier: MIT
#include "waveform/waveform_shapes.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <set>

#include "tests/support/comma_locale.h"
#include "waveform/waveform_values.h"

namespace korvane {
namespace {

// Generates short waveforms from known parameters and compares every sample, or the message of the
// EWaveformError, with values that can be worked out by hand. Shape and FormulaOf build the
// parameters, and two tables feed them to one test body for results and one for errors. Separate
// tests cover what a table row cannot: repeated noise with a seed, formulas under a comma locale,
// the names of the shapes and the text form of a list. The locale test changes a setting of the
// whole process and puts it back at its end.
ShapeParameters Shape(WaveShape shape, int items, void (*adjust)(ShapeParameters&) = nullptr) {
  ShapeParameters p;
  p.shape = shape;
  p.items = items;
  // Runs last, so an adjustment can override anything set above. It is a plain function pointer,
  // which means that the lambdas in the tables must not capture.
  if (adjust) adjust(p);
  return p;
}

struct ShapeCase {
  const char* name;
  ShapeParameters parameters;
  // Whole numbers after rounding half up and limiting to 0 to 4095: a level of 2.5 gives 3, 5000
  // gives 4095 and -3 gives 0.
  std::vector<int> samples;
};

class ShapeValues : public testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeValues, AreExact) {
  // No tolerance is allowed, so a change in rounding or in the order of the arithmetic can show up
  // here as a difference of one.
  EXPECT_EQ(GenerateWaveform(GetParam().parameters), GetParam().samples);
}

using enum WaveShape;
// Item i of n lies at i / n of the waveform, so a cycle never reaches its own end: Rising over 4
// items gives 0, 1023.75, 2047.5 and 3071.25 before rounding, not 4095. Square is high while the
// position is below the duty; at 0.25 the second of 4 items is already low. A phase shifts x and
// wraps it: with 180 degrees and 2 items, x is 0.5 and then 0, so x*1000 gives 500 and 0.
INSTANTIATE_TEST_SUITE_P(
    SmallCases, ShapeValues,
    testing::Values(
        // 2047.5 at the zero crossings rounds half up.
        ShapeCase{"sine", Shape(Sine, 4), {2048, 4095, 2048, 0}},
        ShapeCase{
            "sine_phase_90", Shape(Sine, 4, [](auto& p) { p.phase = 90; }), {4095, 2048, 0, 2048}},
        ShapeCase{"sine_phase_minus_90",
                  Shape(Sine, 4, [](auto& p) { p.phase = -90; }),
                  {0, 2048, 4095, 2048}},
        ShapeCase{"sine_lo_hi",
                  Shape(Sine, 4, [](auto& p) { p.lo = 1000, p.hi = 3000; }),
                  {2000, 3000, 2000, 1000}},
        ShapeCase{"triangle", Shape(Triangle, 4), {0, 2048, 4095, 2048}},
        ShapeCase{"square", Shape(Square, 4), {4095, 4095, 0, 0}},
        ShapeCase{"square_duty", Shape(Square, 4, [](auto& p) { p.duty = 0.25; }), {4095, 0, 0, 0}},
        ShapeCase{"square_duty_0", Shape(Square, 3, [](auto& p) { p.duty = 0; }), {0, 0, 0}},
        ShapeCase{
            "square_duty_1", Shape(Square, 3, [](auto& p) { p.duty = 1; }), {4095, 4095, 4095}},
        ShapeCase{"rising", Shape(Rising, 4), {0, 1024, 2048, 3071}},
        ShapeCase{"rising_two_cycles",
                  Shape(Rising, 4, [](auto& p) { p.cycles = 2; }),
                  {0, 2048, 0, 2048}},
        ShapeCase{"rising_lo_hi",
                  Shape(Rising, 5, [](auto& p) { p.lo = 100, p.hi = 200; }),
                  {100, 120, 140, 160, 180}},
        ShapeCase{"falling", Shape(Falling, 4), {4095, 3071, 2048, 1024}},
        ShapeCase{"dc_middle", Shape(Dc, 2), {2048, 2048}},
        ShapeCase{"dc_half_up", Shape(Dc, 1, [](auto& p) { p.level = 2.5; }), {3}},
        ShapeCase{"dc_half_up_odd", Shape(Dc, 1, [](auto& p) { p.level = 3.5; }), {4}},
        ShapeCase{"dc_limited_high", Shape(Dc, 1, [](auto& p) { p.level = 5000; }), {4095}},
        ShapeCase{"dc_limited_low", Shape(Dc, 1, [](auto& p) { p.level = -3; }), {0}},
        ShapeCase{"noise_one_level", Shape(Noise, 3, [](auto& p) { p.lo = p.hi = 7; }), {7, 7, 7}},
        ShapeCase{"formula_i", Shape(Formula, 4, [](auto& p) { p.formula = "i"; }), {0, 1, 2, 3}},
        ShapeCase{"formula_x_n",
                  Shape(Formula, 4, [](auto& p) { p.formula = "x * n + n"; }),
                  {4, 5, 6, 7}},
        ShapeCase{"formula_limited",
                  Shape(Formula, 4, [](auto& p) { p.formula = "i*2000-1"; }),
                  {0, 1999, 3999, 4095}},
        ShapeCase{"formula_sine",
                  Shape(Formula, 4, [](auto& p) { p.formula = "2047.5*(1+sin(2*pi*x))"; }),
                  {2048, 4095, 2048, 0}},
        ShapeCase{"formula_phase",
                  Shape(Formula, 2, [](auto& p) { p.formula = "x*1000", p.phase = 180; }),
                  {500, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Noise, IsUniformBetweenLoAndHiAndTheSameForTheSameSeed) {
  // Both ends belong to the range, so three values are possible. With 300 draws each of them is
  // all but certain to appear, and the fixed seed makes the outcome the same on every run.
  auto p = Shape(Noise, 300, [](auto& p) { p.lo = 10, p.hi = 12, p.seed = 42; });
  const auto samples = GenerateWaveform(p);
  // The set drops duplicates, so this equality shows both that no sample lies outside 10 to 12 and
  // that none of the three is missing.
  EXPECT_EQ(std::set<int>(samples.begin(), samples.end()), (std::set<int>{10, 11, 12}));
  // A second call must start from the seed again; a generator kept between calls would continue
  // its sequence and fail here.
  EXPECT_EQ(GenerateWaveform(p), samples);
  p.seed = 43;
  // Nothing but the seed differs, and 300 equal draws by chance are practically impossible.
  EXPECT_NE(GenerateWaveform(p), samples);
  // The generator's output is fixed by the C++ standard, so these hold on every platform.
  EXPECT_EQ(GenerateWaveform(Shape(Noise, 4)), (std::vector<int>{3944, 2638, 1434, 142}));
}

struct ErrorCase {
  const char* name;
  ShapeParameters parameters;
  const char* message;
};

class ShapeErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(ShapeErrors, SayWhatIsWrong) {
  try {
    // The result is dropped because a row passes by throwing; a normal return goes on to the
    // failure below.
    GenerateWaveform(GetParam().parameters);
    FAIL() << "no error";
  } catch (const EWaveformError& e) {
    EXPECT_STREQ(e.what(), GetParam().message);
  }
}

// Takes the text as an argument, which Shape's adjust could not capture. With 4 items, i runs from
// 0 to 3, and sqrt(i-2) already fails at i=0 as the root of -2.
ShapeParameters FormulaOf(const char* text) {
  ShapeParameters p;
  p.shape = WaveShape::Formula;
  p.items = 4;
  p.formula = text;
  return p;
}

// Positions in a formula count from 1 and name the place where parsing stopped: in "sin(x,2)" that
// is character 8, the closing parenthesis, not the surplus argument. Errors found at the end of
// the text or after parsing carry no position.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShapeErrors,
    testing::Values(
        ErrorCase{"unknown_name", FormulaOf("foo(x)"),
                  "Formula error at character 1 of \"foo(x)\": Unexpected token \"foo\""},
        ErrorCase{"unknown_variable", FormulaOf("2*y"),
                  "Formula error at character 3 of \"2*y\": Unexpected token \"y\""},
        ErrorCase{"parenthesis", FormulaOf("x)"),
                  "Formula error at character 2 of \"x)\": Unexpected parenthesis \")\""},
        ErrorCase{"two_values", FormulaOf("3 4"),
                  "Formula error at character 3 of \"3 4\": Unexpected value \"4\""},
        ErrorCase{"arguments", FormulaOf("sin(x,2)"),
                  "Formula error at character 8 of \"sin(x,2)\": Too many parameters for "
                  "function \"sin\""},
        ErrorCase{"open_end", FormulaOf("sin("),
                  "Formula error at its end: Unexpected end of expression"},
        ErrorCase{"unclosed", FormulaOf("(x"), "Formula error at its end: Missing parenthesis"},
        ErrorCase{"empty", FormulaOf(""), "Formula error: Expression is empty"},
        ErrorCase{"list", FormulaOf("1,2"), "Formula error: \"1,2\" gives 2 values, not one"},
        ErrorCase{"no_number", FormulaOf("sqrt(i-2)"),
                  "Formula error: \"sqrt(i-2)\" gives no number for i=0"},
        ErrorCase{"no_items", Shape(Sine, 0), "The item count must be from 1 to 4096"},
        ErrorCase{"too_many_items", Shape(Sine, 4097), "The item count must be from 1 to 4096"},
        ErrorCase{"duty", Shape(Square, 4, [](auto& p) { p.duty = 1.5; }),
                  "The duty must be from 0 to 1"},
        ErrorCase{"not_a_number", Shape(Sine, 4, [](auto& p) { p.cycles = NAN; }),
                  "Cycles, phase, lo, hi and level must be numbers"},
        // Results that overflow on their way give no sample (never INT_MIN).
        ErrorCase{"cycles_overflow", Shape(Sine, 4, [](auto& p) { p.cycles = 1e308; }),
                  "Item 3 has no value: a result on its way is too large for a number; use "
                  "smaller numbers"},
        ErrorCase{"span_overflow",
                  Shape(Triangle, 3,
                        [](auto& p) {
                          // Each end fits in a double, but hi - lo is 2e308, above the limit of
                          // about 1.8e308, so the span becomes infinite.
                          p.lo = -1e308;
                          p.hi = 1e308;
                        }),
                  "Item 1 has no value: a result on its way is too large for a number; use "
                  "smaller numbers"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Formula, ReadsPointsInACommaLocale) {
  // The window's toolkit sets the user's locale; a comma separator there must change nothing.
  KORVANE_USE_COMMA_LOCALE_OR_SKIP();
  // Makes sure that the comma is really in force; under a point locale the next check would pass
  // without proving anything.
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  // Before rounding the values are 0, 1.5, 3 and 4.5. A parser that followed the locale would not
  // read "1.5" as one and a half.
  EXPECT_EQ(GenerateWaveform(FormulaOf("1.5*i")), (std::vector<int>{0, 2, 3, 5}));
  // The locale belongs to the whole process, so it goes back to "C" for the tests that run after
  // this one.
  std::setlocale(LC_ALL, "C");
}

TEST(Shapes, HaveTheirNames) {
  for (const char* name : kWaveShapeNames) {
    const auto shape = WaveShapeNamed(name);
    // Must be an ASSERT, since the next line dereferences the result, which may be empty.
    ASSERT_TRUE(shape) << name;
    EXPECT_STREQ(WaveShapeName(*shape), name);
  }
  // An unlisted spelling gives an empty result and not some default shape, even when it matches
  // the enumerator's name.
  EXPECT_FALSE(WaveShapeNamed("Sine"));
}

TEST(WaveformText, IsOneValueALineEachWithCrLf) {
  // The last value has its line end too, so a list of n values always holds n line ends.
  EXPECT_EQ(WaveformText({0, 42, 4095}), "0\r\n42\r\n4095\r\n");
  // An empty list gives an empty text, without a lone line end that could be taken for a blank
  // line.
  EXPECT_EQ(WaveformText({}), "");
}

}  // namespace
}  // namespace korvane
