// SPDX-License-Identifier: MIT
// korvane-cli wave: generate, import and check, without a board.
#include <fstream>

#include "tests/cli/cli_fixture.h"
#include "tests/support/runtime_dir.h"

namespace korvane {
namespace {

// Runs the wave commands generate, import and check through Cli, with no board started, and
// compares exit code and output byte for byte. Input files are written by File into the test's
// private folder and passed by path. Printed lists hold one whole number per line, each ended by a
// carriage return and a line feed. The exit code is 0 for a good result, 1 for a file whose
// content or path fails and 2 for wrong arguments. The last test closes the circle by giving a
// generated list back to check.
class CliWaveTest : public CliTest {
 protected:
  // A file in the test's own folder with the bytes; returns its path.
  std::string File(const std::string& name, const std::string& bytes) {
    const std::string path = PrivateRuntimeDir() + "/" + name;
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before its path is used. Writing a name again replaces the earlier content.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
};

TEST_F(CliWaveTest, GeneratePrintsTheListAsTheMemoHoldsIt) {
  struct Case {
    std::vector<std::string> arguments;
    std::string out;
  };
  // Halves round up: the sine's middle is 4095 / 2 = 2047.5 and prints as 2048, and the level 2.5
  // prints as 3. A duty of 0.25 over 4 items leaves one item high. The rising ramp shifted by 180
  // degrees starts half way up and then wraps to 0. In the formula, i runs from 0 and n is the
  // item count, 3.
  const Case cases[] = {
      {{"sine", "--items", "4"}, "2048\r\n4095\r\n2048\r\n0\r\n"},
      {{"square", "--items", "4", "--duty", "0.25", "--lo", "10", "--hi", "20"},
       "20\r\n10\r\n10\r\n10\r\n"},
      {{"rising", "--items", "2", "--phase", "180"}, "2048\r\n0\r\n"},
      {{"dc", "--items", "1", "--level", "2.5"}, "3\r\n"},
      {{"formula", "--items", "3", "--expr", "i * n"}, "0\r\n3\r\n6\r\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"wave", "generate"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ProgramResult run = Cli(arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, c.out) << c.arguments[0];
    EXPECT_EQ(run.err, "");
  }
  // Without --items: the table of the window's width at start.
  const std::string noise = Cli({"wave", "generate", "noise"}).out;
  // 128 lines fill a table of 7 bits.
  EXPECT_EQ(std::count(noise.begin(), noise.end(), '\n'), 128);
}

TEST_F(CliWaveTest, AWrongShapeOrFormulaIsAUsageErrorOnOneLine) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // Positions in a formula count from 1, so y in 2*y is character 3. 4097 items and a width of 13
  // are each one past the limit, as 12 bits hold 4096 items. The -1 after --from must be taken as
  // its value and not as an option, or the message would be another.
  const Case cases[] = {
      {{"wave", "generate", "formula", "--expr", "2*y"},
       "Formula error at character 3 of \"2*y\": Unexpected token \"y\""},
      {{"wave", "generate", "formula"}, "--expr gives the formula"},
      {{"wave", "generate", "sine", "--expr", "x"}, "only the formula shape takes it"},
      {{"wave", "generate", "saw"}, "saw not in {sine,"},
      {{"wave", "generate", "sine", "--items", "4097"}, "4097"},
      {{"wave", "import", "x.csv", "--from", "-1"}, "--from requires --to"},
      {{"wave", "check", "x.csv", "--width", "13"}, "13"},
      // An overflow on the way is refused, never printed as -2147483648.
      {{"wave", "generate", "sine", "--items", "4", "--cycles", "1e308"},
       "Item 3 has no value: a result on its way is too large for a number"},
  };
  for (const Case& c : cases) {
    const ProgramResult run = Cli(c.arguments);
    EXPECT_EQ(run.exitCode, 2) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_TRUE(OneLine(run.err));
    // Nothing may reach standard output on an error, so a redirected list is never a partial one.
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(CliWaveTest, ImportReadsASpreadsheetsFileOrNamesTheLineItCannotRead) {
  const std::string scope =
      File("scope.csv", "# scope\r\ntime;volt\r\n0;-1\r\n1;-0,5\r\n2;0,5\r\n3;1\r\n");
  // The lines starting with # and with the column titles are passed over, and the decimal commas
  // are read as points. Mapping -1..1 to 0..4095 puts -0.5 at 1023.75, printed as 1024, and 0.5 at
  // 3071.25, printed as 3071.
  const ProgramResult mapped =
      Cli({"wave", "import", scope, "--column", "2", "--from", "-1", "--to", "1"});
  EXPECT_EQ(mapped.exitCode, 0) << mapped.err;
  EXPECT_EQ(mapped.out, "0\r\n1024\r\n3071\r\n4095\r\n");
  // By default the time column gives way to the values beside it.
  const ProgramResult resampled = Cli({"wave", "import", scope, "--items", "2"});
  // 0 and 3071 are the first and third of the four mapped values, so halving the count takes every
  // second one. The range comes from the data here, -1 to 1.
  EXPECT_EQ(resampled.out, "0\r\n3071\r\n") << resampled.err;
  const ProgramResult times = Cli({"wave", "import", scope, "--column", "1", "--items", "2"});
  EXPECT_EQ(times.out, "0\r\n2\r\n") << times.err;  // whole values, kept

  // With blank as the separator the commas are decimal marks, so the file is one column of 0.5 and
  // 1.5, stretched over the full range.
  const ProgramResult blanks =
      Cli({"wave", "import", File("blanks.txt", "0,5\n1,5\n"), "--separator", "blank"});
  EXPECT_EQ(blanks.out, "0\r\n4095\r\n") << blanks.err;

  // Each name splits the fields on its own character: the second column of two.
  for (const auto& [name, separator] : {std::pair<const char*, const char*>{"comma", ","},
                                        {"semicolon", ";"},
                                        {"tab", "\t"},
                                        {"blank", " "}}) {
    const std::string two =
        File("two.txt", std::string("1") + separator + "2\n3" + separator + "4\n");
    const ProgramResult named = Cli({"wave", "import", two, "--separator", name, "--column", "2"});
    EXPECT_EQ(named.out, "2\r\n4\r\n") << name << ": " << named.err;
  }

  const std::string bad = File("bad.csv", "v\n1\nn/a\n");
  const ProgramResult unreadable = Cli({"wave", "import", bad});
  EXPECT_EQ(unreadable.exitCode, 1);
  EXPECT_EQ(unreadable.err,
            "korvane-cli: " + bad + ": Line 3 cannot be read: \"n/a\" has no number in column 1\n");
  EXPECT_EQ(unreadable.out, "");
  // Each value fits a double, but their distance of 2e308 is above the largest one, about 1.8e308.
  const ProgramResult huge = Cli({"wave", "import", File("huge.csv", "-1e308\n0\n1e308\n")});
  EXPECT_EQ(huge.exitCode, 1);
  EXPECT_NE(huge.err.find("The values span more than a number holds"), std::string::npos)
      << huge.err;
  EXPECT_EQ(huge.out, "");
  const ProgramResult missing = Cli({"wave", "import", PrivateRuntimeDir() + "/missing.csv"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("Cannot open file"), std::string::npos) << missing.err;
}

TEST_F(CliWaveTest, CheckPrintsTheVerdictWithTheSmallestWidthThatHoldsTheList) {
  std::string lines129;
  for (int i = 0; i < 129; ++i) lines129 += "7\r\n";
  const std::string long_ = File("long.csv", lines129);
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string out;
  };
  // All the files are written while this array is built, before the loop runs, so each needs a
  // name of its own. Unlike import, check counts lines from 0, so 3x on the third line is line=2.
  // It also takes no title line: the five letters of value already fail on length.
  const Case cases[] = {
      {{long_}, 0, "OK\n"},  // 129 lines: 8 bits
      {{long_, "--width", "8"}, 0, "OK\n"},
      {{long_, "--width", "7"}, 1, "Error : too many items\n"},
      {{File("char.csv", "1\n2\n3x\n")}, 1, "Error : wrong char, line=2\n"},
      {{File("empty.csv", "")}, 1, "Error : Waveform empty\n"},
      {{File("header.csv", "value\r\n1\r\n")}, 1, "Error : wrong len, line=0\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"wave", "check"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ProgramResult run = Cli(arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.out;
    EXPECT_EQ(run.out, c.out);
    // A failed check is still a result, so its verdict goes to standard output and standard error
    // stays empty.
    EXPECT_EQ(run.err, "");
  }
  // What generate and import print passes.
  const ProgramResult sine = Cli({"wave", "generate", "sine", "--items", "4096"});
  EXPECT_EQ(Cli({"wave", "check", File("sine.csv", sine.out)}).out, "OK\n");
}

}  // namespace
}  // namespace korvane
