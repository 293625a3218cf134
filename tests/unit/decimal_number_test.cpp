// SPDX-License-Identifier: MIT
#include "base/decimal_number.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "base/errors.h"
#include "tests/support/case_names.h"
#include "tests/support/comma_locale.h"

namespace korvane {
namespace {

// Checks number text in both directions: ThreeDecimalText writes a double with three decimals, and
// ReadDecimal reads text into a long double or raises EConvertError. Three tables feed one
// parameterized test each, and a last test repeats a few values under a comma locale. Each entry's
// test name is built from its value or text, so entries in one table must give different names.
struct FormCase {
  double value;
  const char* text;
};

class ThreeDecimalForm : public testing::TestWithParam<FormCase> {};

TEST_P(ThreeDecimalForm, Writes) {
  EXPECT_EQ(ThreeDecimalText(GetParam().value), GetParam().text);
}

// 1.0625 is exact in binary, a true tie, and goes up to 1.063. 1.0005 is not: its nearest double
// lies just below, so it gives 1.000. 9.9996 carries into a new digit, and -0.0004 rounds to zero
// and loses its minus sign.
INSTANTIATE_TEST_SUITE_P(Examples, ThreeDecimalForm,
                         testing::Values(FormCase{50000.0, "50000.000"}, FormCase{1.0, "1.000"},
                                         FormCase{0.5, "0.500"}, FormCase{12.3456, "12.346"},
                                         FormCase{25000.5, "25000.500"}, FormCase{9.9996, "10.000"},
                                         FormCase{-2.5, "-2.500"}, FormCase{-0.0004, "0.000"},
                                         FormCase{0.0, "0.000"},
                                         // ties and near-ties
                                         FormCase{1.0625, "1.063"}, FormCase{1.0005, "1.000"},
                                         FormCase{12345.6785, "12345.679"},
                                         // digits past the eighth significant one are cut
                                         FormCase{49999.9996, "50000.000"},
                                         FormCase{1604.5677963, "1604.568"},
                                         FormCase{0.0005, "0.001"}, FormCase{0.00004, "0.000"}),
                         [](const auto& info) { return "of_" + ReadableName(info.param.value); });

struct ReadCase {
  const char* text;
  long double value;
};

class ReadingDecimal : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadingDecimal, Reads) {
  // The comparison is exact, so 1e500 must match the compiler's own long double literal to the
  // last bit; a plain double could not hold it.
  EXPECT_EQ(ReadDecimal(GetParam().text), GetParam().value);
}

// Spaces around the number, an exponent without digits and a lone point are all accepted. 1e-4999
// is too small to hold and reads as zero, and 0e4999 is zero whatever its exponent.
INSTANTIATE_TEST_SUITE_P(Examples, ReadingDecimal,
                         testing::Values(ReadCase{" 12.5 ", 12.5L}, ReadCase{"+3", 3.0L},
                                         ReadCase{"-2.5e1", -25.0L}, ReadCase{"1E+2", 100.0L},
                                         ReadCase{"1e", 1.0L}, ReadCase{".", 0.0L},
                                         ReadCase{"-.", 0.0L}, ReadCase{"1e500", 1e500L},
                                         ReadCase{"1e-4999", 0.0L}, ReadCase{"0e4999", 0.0L}),
                         [](const auto& info) { return ReadableName(info.param.text); });

class ReadingFails : public testing::TestWithParam<const char*> {};

TEST_P(ReadingFails, RaisesConvertError) {
  EXPECT_THROW(ReadDecimal(GetParam()), EConvertError);
}

// 1e4999 fails because its value is too large, but 1e-5000 fails on the exponent itself, since
// 1e-4999 still reads as zero. Only spaces may surround a number, so a leading tab fails, and a
// sign alone is refused although a lone point is not.
INSTANTIATE_TEST_SUITE_P(Examples, ReadingFails,
                         testing::Values("1,5", "12.5.1", "0x10", "", "   ", "+", "-", "1e5000",
                                         "1e-5000", "1e4999", "e5", "1 2", "\t1"),
                         [](const auto& info) { return ReadableName(info.param); });

TEST(DecimalNumbers, IgnoreACommaLocale) {
  // The toolkit sets the user's locale; a comma separator there must change nothing.
  KORVANE_USE_COMMA_LOCALE_OR_SKIP();
  EXPECT_EQ(ThreeDecimalText(50000.0), "50000.000");
  EXPECT_EQ(ThreeDecimalText(1.0625), "1.063");
  EXPECT_EQ(ReadDecimal("1.000"), 1.0L);
  EXPECT_THROW(ReadDecimal("1,5"), EConvertError);
  // The locale is set for the whole process, so it is put back before other tests run.
  std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace korvane
