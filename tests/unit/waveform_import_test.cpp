// SPDX-License-Identifier: MIT
#include "waveform/waveform_import.h"

#include <gtest/gtest.h>

#include "waveform/waveform_values.h"

namespace korvane {
namespace {

// Runs ImportWaveform on short literal texts and compares the whole result, either the samples it
// returns or the message of the EWaveformError it throws. Small builders fill in one group of
// options each, and a row of a table joins such options with a text and the expected outcome. Two
// tables of readable texts share one test body, while the texts and options that must be refused
// have a table and a body of their own. No row depends on another, so rows can be added or
// reordered freely.
ImportOptions Column(int column) {
  ImportOptions options;
  options.column = column;
  return options;
}

// Sets both ends because the import refuses a range with one end. The values are not compared
// here, so Range(2, 2) reaches the import and draws its message about two different ends.
ImportOptions Range(double from, double to) {
  ImportOptions options;
  options.from = from;
  options.to = to;
  return options;
}

// Takes any character, so that a refused one such as '|' can be tested too. Naming the blank also
// settles what a comma means: "0,5 1" then reads as 0.5 in the first column and 1 in the second.
ImportOptions Separator(char separator) {
  ImportOptions options;
  options.separator = separator;
  return options;
}

// The count is passed on unchecked, which lets Items(0) reach the import's own limit of 1 to 4096.
ImportOptions Items(int items) {
  ImportOptions options;
  options.items = items;
  return options;
}

// The name becomes part of the GoogleTest name, so it must be unique within its table and hold
// just letters, digits and underscores.
struct ImportCase {
  const char* name;
  const char* text;
  // Empty braces keep the defaults, with which the import finds the separator and the column from
  // the text itself.
  ImportOptions options;
  // Expected values after resampling, scaling and rounding. Whole numbers within 0 to 4095 stay as
  // they are; other data is stretched over that range, so 0.25, 0.75, 0.5 become 0, 4095 and
  // 2047.5, which rounds up to 2048.
  std::vector<int> samples;
};

// Needs no state of its own. It carries two tables, whose prefixes Texts and GuessedColumns keep
// their test names apart.
class ImportValues : public testing::TestWithParam<ImportCase> {};

TEST_P(ImportValues, AreRead) {
  // Comparing whole vectors also checks the length, so a header read as a value or a dropped line
  // fails even when the other samples agree.
  EXPECT_EQ(ImportWaveform(GetParam().text, GetParam().options), GetParam().samples);
}

// With Range(-1, 1), 0.5 becomes (0.5 + 1) / 2 * 4095 = 3071.25, hence 3071, and -2 is limited to
// 0. Resampling n values to m items reads item k at position k * n / m: Items(4) on 0 and 4095
// reads at 0, 0.5, 1 and 1.5, and the last point lies halfway from 4095 back to the first value,
// giving 2048.
INSTANTIATE_TEST_SUITE_P(
    Texts, ImportValues,
    testing::Values(
        ImportCase{"whole_values_stay", "0\n100\n4095\n", {}, {0, 100, 4095}},
        ImportCase{"crlf_bom_blank_lines", "\xEF\xBB\xBF 12\r\n\r\n13 \r\n\r\n", {}, {12, 13}},
        ImportCase{"header_and_comments",
                   "# exported\r\ntime;value\r\n# more\r\n0;7\r\n1;9\r\n",
                   {},
                   {7, 9}},
        ImportCase{"column_choice", "time;value\r\n0;7\r\n1;9\r\n", Column(2), {7, 9}},
        ImportCase{"first_numeric_column", "a;5\nb;6\n", {}, {5, 6}},
        ImportCase{
            "semicolons_decimal_commas", "t;v\n0;0,5\n1;-0,5\n2;0\n", Column(2), {4095, 0, 2048}},
        ImportCase{"tabs_decimal_commas", "1\t1,5\n2\t0,5\n", Column(2), {4095, 0}},
        ImportCase{"tabs", "1\t10\n2\t20\n", Column(2), {10, 20}},
        ImportCase{"commas_separate", "1,2\n3,4\n", Column(2), {2, 4}},
        ImportCase{"blanks_separate", "1 2  3\n4 5\t6\n", Separator(' '), {1, 4}},
        ImportCase{"blanks_found", "1 2  3\n4 5 6\n", Column(3), {3, 6}},
        // Where the separator is not the comma, a comma is a decimal comma.
        ImportCase{"blanks_decimal_comma", "0,5 1\n1,5 2\n", Separator(' '), {0, 4095}},
        ImportCase{"one_column_decimal_comma", "0,5\n1,5\n1\n", Separator(' '), {0, 4095, 2048}},
        ImportCase{"commas_found", "0,5\n1,5\n", Column(2), {5, 5}},
        ImportCase{
            "floats_given_range", "-1\n0\n1\n0.5\n-2\n", Range(-1, 1), {0, 2048, 4095, 3071, 0}},
        ImportCase{"floats_own_range", "0.25\n0.75\n0.5\n", {}, {0, 4095, 2048}},
        ImportCase{"whole_beyond_range", "-10\n10\n0\n", {}, {0, 4095, 2048}},
        ImportCase{"whole_given_range", "0\n50\n100\n", Range(0, 100), {0, 2048, 4095}},
        ImportCase{"one_level", "0.5\n0.5\n", {}, {2048, 2048}},
        ImportCase{"signs_exponents", "+7\n1e3\n", {}, {7, 1000}},
        // One cycle of a repeating waveform: the last value leads back to the first.
        ImportCase{"resample_up", "0\n4095\n", Items(4), {0, 2048, 4095, 2048}},
        ImportCase{"resample_down", "0\n1000\n2000\n3000\n", Items(2), {0, 2000}},
        ImportCase{"resample_one_value", "9\n", Items(3), {9, 9, 9}},
        ImportCase{"resample_then_scale",
                   "-1\n1\n",
                   [] {
                     // Range and Items each return fresh options, so a row that needs both starts
                     // from one and adds the other in a lambda called on the spot.
                     auto o = Range(-1, 1);
                     // Four items from -1 and 1 are -1, 0, 1, 0; scaled from -1 to 1 they give 0,
                     // 2048, 4095, 2048.
                     o.items = 4;
                     return o;
                   }(),
                   {0, 2048, 4095, 2048}}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a column given, a first column of times or indices gives way to the next one with a
// number; any other first column with a number is taken.
INSTANTIATE_TEST_SUITE_P(
    GuessedColumns, ImportValues,
    testing::Values(
        ImportCase{"time_header_scope", "Time;CH1;CH2\n0;10;20\n0.5;11;21\n", {}, {10, 11}},
        ImportCase{"t_header", "t,v\n7,1\n3,2\n", {}, {1, 2}},
        ImportCase{"s_header_tabs", "S\tvalue\n9\t1\n2\t2\n", {}, {1, 2}},
        ImportCase{"sec_header", "sec;x\n5;3\n1;4\n", {}, {3, 4}},
        ImportCase{"seconds_header", "Seconds;x\n5;3\n1;4\n", {}, {3, 4}},
        ImportCase{"time_with_unit", "Time [ms];x\n5;3\n1;4\n", {}, {3, 4}},
        ImportCase{"time_later_column", "x;time\n5;3\n1;4\n", {}, {5, 1}},
        ImportCase{"time_header_one_number", "time;note\n5;a\n1;b\n", {}, {5, 1}},
        ImportCase{"index_column", "0;100\n1;300\n2;200\n", {}, {100, 300, 200}},
        ImportCase{"time_column_rounded", "0.0001;1\n0.0002;2\n0.00030001;3\n", {}, {1, 2, 3}},
        ImportCase{"uneven_first_column", "5;100\n3;300\n9;200\n", {}, {5, 3, 9}},
        ImportCase{"falling_first_column", "3;100\n2;300\n1;200\n", {}, {3, 2, 1}},
        ImportCase{"two_lines_kept", "0;100\n1;300\n", {}, {0, 1}},
        ImportCase{"even_single_column", "0\n1\n2\n", {}, {0, 1, 2}},
        ImportCase{"given_column_kept", "Time;CH1\n0;10\n1;11\n", Column(1), {0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ImportError {
  const char* name;
  const char* text;
  ImportOptions options;
  // Compared in full, so a change to the wording, the line number or the quoted text in the import
  // must be made here too. A long line is quoted by its first 40 characters and three dots.
  const char* message;
};

class ImportErrors : public testing::TestWithParam<ImportError> {};

TEST_P(ImportErrors, NameTheLine) {
  try {
    const auto samples = ImportWaveform(GetParam().text, GetParam().options);
    // Reached when nothing was thrown. It fails the test and prints the samples that were read,
    // which shows how the text was misunderstood.
    FAIL() << WaveformText(samples);
  } catch (const EWaveformError& e) {
    // Both sides are C strings, so the STREQ form is needed to compare characters and not
    // addresses. An exception of another type is not caught here and fails the test.
    EXPECT_STREQ(e.what(), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ImportErrors,
    testing::Values(
        ImportError{"empty", "", {}, "No value can be read: the text holds no line with a value"},
        ImportError{"comments_only",
                    "# a\r\n\r\n  # b\r\n",
                    {},
                    "No value can be read: the text holds no line with a value"},
        ImportError{"header_only",
                    "# a\nvalue\n",
                    {},
                    "No value can be read: line 2 holds no number: \"value\""},
        ImportError{
            "two_headers", "a;b\nc;d\n", {}, "Line 2 cannot be read: \"c;d\" holds no number"},
        ImportError{"bad_line",
                    "v\n1\nx\n2\n",
                    {},
                    "Line 3 cannot be read: \"x\" has no number in column 1"},
        ImportError{"missing_column", "1;2\n", Column(3),
                    "Line 1 cannot be read: \"1;2\" has no number in column 3"},
        ImportError{"not_finite",
                    "1\ninf\n",
                    {},
                    "Line 2 cannot be read: \"inf\" has no number in column 1"},
        ImportError{"long_line",
                    "1\n0123456789012345678901234567890123456789xyz\n",
                    {},
                    "Line 2 cannot be read: \"0123456789012345678901234567890123456789...\" "
                    "has no number in column 1"},
        ImportError{"one_end", "1\n",
                    [] {
                      // Range would set both ends, so this row sets one by hand and leaves the
                      // other at its default.
                      ImportOptions o;
                      o.from = 0;
                      return o;
                    }(),
                    "The range to scale from needs both ends"},
        ImportError{"equal_ends", "1\n", Range(2, 2),
                    "The range to scale from needs two different ends"},
        ImportError{"no_items", "1\n", Items(0), "The item count must be from 1 to 4096"},
        ImportError{"separator", "1\n", Separator('|'),
                    "The separator must be a comma, a semicolon, a tab or a blank"},
        // A span or a step between neighbours too large for a number: never INT_MIN, nor
        // every value but the ends on 0.
        ImportError{"data_span",
                    "-1e308\n0\n1e308\n",
                    {},
                    "The values span more than a number holds (from -1e+308 to 1e+308); use "
                    "smaller numbers"},
        ImportError{"given_span", "0\n", Range(-1e308, 1.5e308),
                    "The values span more than a number holds (from -1e+308 to 1.5e+308); use "
                    "smaller numbers"},
        ImportError{"resampled_step", "-1e308\n1e308\n",
                    [] {
                      ImportOptions o = Items(4);
                      // The given range has a span of just 2, so the check that stops data_span
                      // does not apply. What overflows here is the step between the two
                      // neighbours, 2e308, which resampling needs.
                      o.from = -1;
                      o.to = 1;
                      return o;
                    }(),
                    "Item 1 has no value: a result on its way is too large for a number; use "
                    "smaller numbers"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane
