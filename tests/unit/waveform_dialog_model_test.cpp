// SPDX-License-Identifier: MIT
// The waveform dialogs' models, which the Qt and the Win32 dialogs both show: their fields,
// what the user's values and typing give, and which fields a choice uses.
#include "waveform/waveform_dialog_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "waveform/waveform_shapes.h"

namespace korvane {
namespace {

// Drives the two dialog models without any window, by calling the setters a dialog would call and
// then reading back the message, the samples and which fields are enabled. A changed field shows
// in the next getter call, so the tests alter one model step by step and later expectations build
// on earlier settings. A text that cannot be used keeps CanAccept off and puts the reason in
// Message. Importing takes two steps, naming a file and then reading it, and the later choices
// work on the text already read.
TEST(GenerateModel, StartsWithTheTableShownAndTheDefaultFormula) {
  GenerateModel model(16);
  EXPECT_STREQ(model.Title(), "Generate waveform");
  EXPECT_EQ(model.Number(GenerateModel::Items), 16);
  EXPECT_EQ(model.Message(), "16 values");
  EXPECT_TRUE(model.CanAccept());
  EXPECT_EQ(model.Samples().front(), 2048);  // a sine from its middle
  // Over one cycle this formula runs from 0 to 4095, since 1 + sin lies between 0 and 2.
  EXPECT_EQ(model.Text(GenerateModel::Formula), "2047.5 * (1 + sin(2 * pi * x))");
  EXPECT_EQ(model.NumberText(GenerateModel::Cycles), "1.000");
  // Level starts at -1, its lowest value, which is shown as a word instead of a number.
  EXPECT_EQ(model.NumberText(GenerateModel::Level), "middle");
  EXPECT_EQ(model.IndexOf("Seed"), GenerateModel::Seed);
  EXPECT_EQ(model.Plot().tableSize, 16);
  EXPECT_EQ(model.Plot().values.size(), 16u);
  // Before any width is shown: a table of 128.
  EXPECT_EQ(GenerateModel(0).Number(GenerateModel::Items), 128);
}

TEST(GenerateModel, EachShapeUsesOnlyItsOwnExtraField) {
  GenerateModel model(128);
  const int extras[] = {GenerateModel::Duty, GenerateModel::Level, GenerateModel::Seed,
                        GenerateModel::Formula};
  // The second value is the one extra field that stays enabled. For sine, -1 equals none of them,
  // so all four must be off.
  const std::pair<const char*, int> uses[] = {{"sine", -1},
                                              {"square", GenerateModel::Duty},
                                              {"dc", GenerateModel::Level},
                                              {"noise", GenerateModel::Seed},
                                              {"formula", GenerateModel::Formula}};
  for (const auto& [shape, field] : uses) {
    // The Shape field holds the enum's value as a number. The result is dereferenced directly, so
    // each name here must be one that WaveShapeNamed knows.
    model.SetNumber(GenerateModel::Shape, static_cast<int>(*WaveShapeNamed(shape)));
    for (const int extra : extras) EXPECT_EQ(model.Enabled(extra), extra == field) << shape;
    EXPECT_TRUE(model.Enabled(GenerateModel::Items));
  }
}

TEST(GenerateModel, ValuesGiveTheListAndErrorsKeepOkOff) {
  GenerateModel model(128);
  model.SetNumber(GenerateModel::Shape, static_cast<int>(WaveShape::Triangle));
  model.SetNumber(GenerateModel::Items, 4);
  // With Items at 4 the triangle climbs from 0 to 4095 in two steps and comes back. Its halfway
  // value 2047.5 rounds up to 2048.
  EXPECT_EQ(model.Samples(), (std::vector<int>{0, 2048, 4095, 2048}));
  model.SetNumber(GenerateModel::Shape, static_cast<int>(WaveShape::Dc));
  model.SetNumber(GenerateModel::Level, 100);
  EXPECT_EQ(model.Samples(), (std::vector<int>{100, 100, 100, 100}));
  model.SetNumber(GenerateModel::Level, -1);  // the lowest: the middle of lo and hi
  EXPECT_EQ(model.Samples(), (std::vector<int>{2048, 2048, 2048, 2048}));

  model.SetNumber(GenerateModel::Shape, static_cast<int>(WaveShape::Formula));
  model.SetText(GenerateModel::Formula, "2*y");
  // Characters are counted from 1, so the y in "2*y" is character 3.
  EXPECT_EQ(model.Message(), "Formula error at character 3 of \"2*y\": Unexpected token \"y\"");
  EXPECT_FALSE(model.CanAccept());
  // A bad formula empties the plot; the values of the last good shape do not stay visible.
  EXPECT_TRUE(model.Plot().values.empty());
  model.SetText(GenerateModel::Formula, "i");
  EXPECT_EQ(model.Samples(), (std::vector<int>{0, 1, 2, 3}));
}

TEST(GenerateModel, NumbersAreKeptInTheirRangeAndDecimals) {
  GenerateModel model(128);
  // SetNumber moves a value into the field's range without an error, here 5000 to 4096. Typed text
  // beyond the range is refused instead, as the TypedNumbers cases show.
  model.SetNumber(GenerateModel::Items, 5000);
  EXPECT_EQ(model.Number(GenerateModel::Items), 4096);
  model.SetNumber(GenerateModel::Duty, 0.12345);
  // The stored number itself is rounded to the field's three decimals, so Number and NumberText
  // agree.
  EXPECT_EQ(model.Number(GenerateModel::Duty), 0.123);
  EXPECT_EQ(model.NumberText(GenerateModel::Duty), "0.123");
  model.SetNumber(GenerateModel::Phase, -400);
  EXPECT_EQ(model.NumberText(GenerateModel::Phase), "-360.0");
}

// One text typed into one field of a new model. Where the text is refused, value is the number the
// field had before, so a bad entry does not overwrite it.
struct Typing {
  const char* name;
  int field;
  const char* text;
  double value;         // what the field then holds
  const char* message;  // what the dialog then says
};

class TypedNumbers : public testing::TestWithParam<Typing> {};

TEST_P(TypedNumbers, AreReadOrSayWhatIsWrong) {
  GenerateModel model(128);
  // Dc makes Level a field in use. A typing error in an extra field that the shape ignores would
  // not reach the message.
  model.SetNumber(GenerateModel::Shape, static_cast<int>(WaveShape::Dc));
  model.SetNumberText(GetParam().field, GetParam().text);
  EXPECT_EQ(model.Number(GetParam().field), GetParam().value);
  EXPECT_EQ(model.Message(), GetParam().message);
  // Derives the expected OK state from the message: a count such as "64 values" accepts, while the
  // error texts in the table end otherwise.
  EXPECT_EQ(model.CanAccept(), std::string(GetParam().message).ends_with(" values"));
}

// Blanks around a number are allowed, but a decimal comma, an empty text and a shortened special
// word are not. The row names become test names, so they must be unique and hold just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Fields, TypedNumbers,
    testing::Values(
        Typing{"whole", GenerateModel::Items, " 64 ", 64, "64 values"},
        Typing{"decimals_kept", GenerateModel::Cycles, "2.5", 2.5, "128 values"},
        Typing{"special", GenerateModel::Level, "middle", -1, "128 values"},
        Typing{"level", GenerateModel::Level, "7", 7, "128 values"},
        Typing{"fraction_for_whole", GenerateModel::Items, "1.5", 128,
               "Items: a whole number from 1 to 4096"},
        Typing{"beyond", GenerateModel::Items, "4097", 128, "Items: a whole number from 1 to 4096"},
        Typing{"comma", GenerateModel::Cycles, "2,5", 1, "Cycles: a number from 0 to 4096"},
        Typing{"empty", GenerateModel::Phase, "", 0, "Phase (degrees): a number from -360 to 360"},
        Typing{"word", GenerateModel::Level, "mid", -1,
               "Level (dc): a number from -1 to 4095, or \"middle\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GenerateModel, ATypingErrorCountsUntilMendedAndOnlyWhereTheShapeUsesTheField) {
  GenerateModel model(128);
  model.SetNumber(GenerateModel::Shape, static_cast<int>(WaveShape::Square));
  model.SetNumberText(GenerateModel::Duty, "2");
  EXPECT_EQ(model.Message(), "Duty (square): a number from 0 to 1");
  model.SetNumber(GenerateModel::Items, 8);  // another field's change does not mend it
  EXPECT_FALSE(model.CanAccept());
  // Sine does not use Duty, so the error is held back but not forgotten: going back to Square
  // turns OK off again.
  model.SetNumber(GenerateModel::Shape, static_cast<int>(WaveShape::Sine));
  EXPECT_EQ(model.Message(), "8 values");
  model.SetNumber(GenerateModel::Shape, static_cast<int>(WaveShape::Square));
  EXPECT_FALSE(model.CanAccept());
  model.SetNumberText(GenerateModel::Duty, "0.25");
  // Items is still the 8 set while the error stood, and 0.25 * 8 gives two high items before six
  // low ones.
  EXPECT_EQ(model.Samples(), (std::vector<int>{4095, 4095, 0, 0, 0, 0, 0, 0}));
}

// Gives each test its own folder and an import model. The members are initialised before the
// constructor's body runs, so dir is already set when the folder is created.
class ImportModelTest : public testing::Test {
 protected:
  ImportModelTest() { std::filesystem::create_directory(dir); }
  ~ImportModelTest() override { std::filesystem::remove_all(dir); }
  std::string Write(const char* name, const char* text) {
    const std::string path = (std::filesystem::path(dir) / name).string();
    // Binary mode keeps the line breaks as given. The unnamed stream closes at the end of this
    // statement, so the file is complete before its path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Does both steps of an import; setting the name alone reads nothing.
  void Read(const std::string& path) {
    model.SetText(ImportModel::File, path);
    model.ReadFile(ImportModel::File);
  }
  // The random number keeps runs at the same time from sharing, and then deleting, one folder.
  const std::string dir = (std::filesystem::temp_directory_path() /
                           ("korvane-import-" + std::to_string(std::random_device{}())))
                              .string();
  ImportModel model{128};
};

TEST_F(ImportModelTest, ReadsAFileWithColumnRangeAndResampling) {
  EXPECT_STREQ(model.Title(), "Import waveform");
  EXPECT_EQ(model.Message(), "Choose a file to import");
  EXPECT_FALSE(model.CanAccept());
  EXPECT_FALSE(model.Enabled(ImportModel::From));
  EXPECT_FALSE(model.Enabled(ImportModel::Items));
  EXPECT_EQ(model.NumberText(ImportModel::Column), "first with a number, not a time");

  Read(Write("scope.csv", "# scope export\r\ntime;volt\r\n0;-1\r\n1;0\r\n2;1\r\n"));
  // By default the time column gives way to the values beside it.
  EXPECT_EQ(model.Samples(), (std::vector<int>{0, 2048, 4095}));
  model.SetNumber(ImportModel::Column, 1);
  // The times 0, 1, 2 come out unchanged, whereas the volts -1, 0, 1 were spread over 0 to 4095.
  EXPECT_EQ(model.Samples(), (std::vector<int>{0, 1, 2}));
  model.SetNumber(ImportModel::Column, 2);
  EXPECT_EQ(model.Samples(), (std::vector<int>{0, 2048, 4095}));
  model.SetNumber(ImportModel::Scale, 1);
  EXPECT_TRUE(model.Enabled(ImportModel::From));
  model.SetNumber(ImportModel::From, -2);
  model.SetNumber(ImportModel::To, 2);
  // From -2 to 2 now spans 0 to 4095: -1 lies a quarter of the way up, 1023.75, which rounds to
  // 1024, and 1 gives 3071.25, so 3071.
  EXPECT_EQ(model.Samples(), (std::vector<int>{1024, 2048, 3071}));
  model.SetNumber(ImportModel::Resample, 1);
  model.SetNumber(ImportModel::Items, 6);
  // Three values become six by interpolating at half steps, and the last one lies between the
  // final and the first value, as in a repeating wave. Rounding comes last: the fourth is
  // 2559.375, so 2559, while the rounded neighbours 2048 and 3071 would average 2559.5.
  EXPECT_EQ(model.Samples(), (std::vector<int>{1024, 1536, 2048, 2559, 3071, 2048}));
  model.SetNumber(ImportModel::Separator, 1);  // comma: the lines then hold no number
  EXPECT_FALSE(model.CanAccept());
}

// Each named choice splits the fields on its own character: the second column of two.
TEST_F(ImportModelTest, EachSeparatorChoiceSplitsOnItsCharacter) {
  const std::vector<std::string> texts(model.Fields()[ImportModel::Separator].texts.begin(),
                                       model.Fields()[ImportModel::Separator].texts.end());
  EXPECT_EQ(texts,
            (std::vector<std::string>{"found in the text", "comma", "semicolon", "tab", "blank"}));
  // Choice 0 is "found in the text", so choice n belongs to separators[n - 1].
  const char* const separators[] = {",", ";", "\t", " "};
  model.SetNumber(ImportModel::Column, 2);
  for (int choice = 1; choice <= 4; ++choice) {
    const std::string sep = separators[choice - 1];
    Read(Write("two.txt", ("1" + sep + "2\n3" + sep + "4\n").c_str()));
    // The file was read under the previous choice, so setting the separator must split the same
    // text anew without another ReadFile.
    model.SetNumber(ImportModel::Separator, choice);
    EXPECT_EQ(model.Samples(), (std::vector<int>{2, 4}))
        << texts[choice] << ": " << model.Message();
  }
}

TEST_F(ImportModelTest, AFileThatCannotBeReadSaysWhyUntilAnotherIsRead) {
  const std::string good = Write("good.txt", "1\n2\n");
  Read((std::filesystem::path(dir) / "missing.csv").string());
  // Just the start is compared, because the reason follows it.
  EXPECT_TRUE(model.Message().starts_with("Cannot open file")) << model.Message();
  EXPECT_FALSE(model.CanAccept());
  // Naming another file is not reading it.
  model.SetText(ImportModel::File, good);
  EXPECT_FALSE(model.CanAccept());
  model.ReadFile(ImportModel::File);
  EXPECT_EQ(model.Samples(), (std::vector<int>{1, 2}));
  // Clearing the name brings back the starting message, even though a good file had just been
  // read.
  model.SetText(ImportModel::File, "");
  EXPECT_EQ(model.Message(), "Choose a file to import");
}

}  // namespace
}  // namespace korvane
