#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "app/main_form.h"
#include "tests/support/headless_services.h"
#include "waveform/waveform_file.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUnchecked = "? (please check Waveform)";

class WaveformFiles : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "korvane-files-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    form.RaiseCreate();
  }
  void TearDown() override { fs::remove_all(dir); }

  static void Write(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
  }
  static std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Every name in the folder: a temporary file left behind would show here.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
      names.insert(entry.path().filename().string());
    return names;
  }

  void Save(const fs::path& file) {
    app.dialogAnswers.push_back(file.string());
    form.BtnSave.UserClick();
  }
  void Load(const fs::path& file) {
    app.dialogAnswers.push_back(file.string());
    form.BtnLoad.UserClick();
  }
  void LoadBytes(const std::string& bytes) {
    Write(dir / "in.csv", bytes);
    Load(dir / "in.csv");
  }
  // The list, the status and the buttons: what a failed load must leave alone.
  std::string State() const {
    return form.M_Waveform.Text() + "|" + form.ED_Status.Text() + "|" + form.ED_Items.Text() + "|" +
           std::to_string(form.BtnCheck.Enabled()) + std::to_string(form.BtnSave.Enabled()) +
           std::to_string(form.BtnWaveSend.Enabled());
  }

  HeadlessServices app;
  TForm1 form{app};
  fs::path dir;
};

TEST_F(WaveformFiles, SavingRightAfterStartWritesTheDesignList) {
  Save(dir / "design.csv");
  const std::string saved = Contents(dir / "design.csv");
  EXPECT_EQ(saved.size(), 768u);
  EXPECT_EQ(saved, DesignWaveformText());
  EXPECT_TRUE(saved.starts_with("2047\r\n2097\r\n2147\r\n2198\r\n"));
  EXPECT_EQ(Names(), (std::set<std::string>{"design.csv"}));
  EXPECT_EQ(form.ED_Status.Text(), "OK");
  EXPECT_TRUE(app.errors.empty());

  ASSERT_EQ(app.dialogs.size(), 1u);
  EXPECT_EQ(app.dialogs[0].kind, FileDialogKind::Save);
  EXPECT_EQ(app.dialogs[0].initialDir, form.AppPath);
  EXPECT_EQ(app.dialogs[0].defaultExt, ".csv");
  EXPECT_EQ(app.dialogs[0].filter, "Waveform-Files (*.csv)|*.csv");
}

TEST_F(WaveformFiles, BothDialogsAreSetUpAlikeAndProposeTheLastName) {
  Load(dir / "a.csv");  // missing: only the dialog matters here
  Load(dir / "b.csv");
  ASSERT_EQ(app.dialogs.size(), 2u);
  EXPECT_EQ(app.dialogs[0].kind, FileDialogKind::Open);
  EXPECT_EQ(app.dialogs[0].initialDir, form.AppPath);
  EXPECT_EQ(app.dialogs[0].defaultExt, ".csv");
  EXPECT_EQ(app.dialogs[0].filter, "Waveform-Files (*.csv)|*.csv");
  EXPECT_EQ(app.dialogs[1].fileName, (dir / "a.csv").string());
}

TEST_F(WaveformFiles, SavingAnUncheckedListShowsNoDialogAndWritesNothing) {
  form.M_Waveform.UserSetText("1\r\n2\r\n");
  ASSERT_EQ(form.ED_Status.Text(), kUnchecked);
  app.dialogAnswers.push_back((dir / "x.csv").string());
  // Straight to the handler: its own test of the status refuses, not the disabled button.
  form.BtnSaveClick(&form.BtnSave);
  EXPECT_TRUE(app.dialogs.empty());
  EXPECT_TRUE(Names().empty());
}

TEST_F(WaveformFiles, AListWithoutAFinalLineBreakRoundTrips) {
  form.M_Waveform.UserSetText("1\r\n0022\r\n333");
  form.BtnCheck.UserClick();
  Save(dir / "short.csv");
  EXPECT_EQ(Contents(dir / "short.csv"), "1\r\n0022\r\n333");

  form.M_Waveform.UserSetText("9");
  Load(dir / "short.csv");
  EXPECT_EQ(form.M_Waveform.Text(), "1\r\n0022\r\n333");
  EXPECT_EQ(form.ED_Status.Text(), "OK");
  EXPECT_EQ(form.ED_Items.Text(), "3");
}

TEST_F(WaveformFiles, SavingReplacesAnExistingFileAndKeepsItsPermissions) {
  const fs::path file = dir / "old.csv";
  Write(file, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n");
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  Save(file);
  EXPECT_EQ(Contents(file), DesignWaveformText());
  EXPECT_EQ(fs::status(file).permissions(), static_cast<fs::perms>(0640));
  EXPECT_EQ(Names(), (std::set<std::string>{"old.csv"}));
  EXPECT_TRUE(app.errors.empty());
}

TEST_F(WaveformFiles, SavingThroughASymbolicLinkReplacesTheFileItNames) {
  fs::create_directory(dir / "real");
  Write(dir / "real" / "wave.csv", "1\r\n");
  fs::create_symlink(dir / "real" / "wave.csv", dir / "link.csv");
  Save(dir / "link.csv");
  EXPECT_TRUE(fs::is_symlink(dir / "link.csv"));
  EXPECT_EQ(Contents(dir / "real" / "wave.csv"), DesignWaveformText());
  EXPECT_TRUE(app.errors.empty());
}

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

struct LoadCase {
  const char* name;
  std::string file;
  std::string memo;
  const char* status;
};

void PrintTo(const LoadCase& load, std::ostream* out) {
  *out << load.name;
}

class LoadedFiles : public WaveformFiles, public testing::WithParamInterface<LoadCase> {};

TEST_P(LoadedFiles, BecomeTheListAndAreChecked) {
  LoadBytes(GetParam().file);
  EXPECT_EQ(form.M_Waveform.Text(), GetParam().memo);
  EXPECT_EQ(form.ED_Status.Text(), GetParam().status);
  EXPECT_TRUE(app.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoadedFiles,
    testing::Values(
        LoadCase{"CrLf", "1\r\n2\r\n3\r\n", "1\r\n2\r\n3\r\n", "OK"},
        LoadCase{"Lf", "1\n2\n3\n", "1\r\n2\r\n3\r\n", "OK"},
        LoadCase{"Cr", "1\r2\r3\r", "1\r\n2\r\n3\r\n", "OK"},
        LoadCase{"NoFinalBreak", "1\r\n2\r\n3", "1\r\n2\r\n3", "OK"},
        LoadCase{"LfCrIsTwoBreaks", "1\n\r2\r\n", "1\r\n\r\n2\r\n", "Error : item empty, line=1"},
        LoadCase{"ZeroByteEndsTheText", std::string("1\r\n2\0\r\n3\r\n", 9), "1\r\n2", "OK"},
        LoadCase{"ZeroByteFirst",
                 std::string("\0"
                             "1\r\n",
                             4),
                 "", "Error : Waveform empty"},
        LoadCase{"HeaderLine", "value\r\n1\r\n", "value\r\n1\r\n", "Error : wrong len, line=0"},
        LoadCase{"ShortHeader", "v\r\n1\r\n", "v\r\n1\r\n", "Error : wrong char, line=0"},
        LoadCase{"CommaSeparated", "1,2\r\n3,4\r\n", "1,2\r\n3,4\r\n",
                 "Error : wrong char, line=0"},
        LoadCase{"ByteOrderMark",
                 "\xEF\xBB\xBF"
                 "1\r\n2\r\n",
                 "\xEF\xBB\xBF"
                 "1\r\n2\r\n",
                 "Error : wrong char, line=0"},
        LoadCase{"TooManyLines", Repeat("7\r\n", 129), Repeat("7\r\n", 129),
                 "Error : too many items"}),
    [](const testing::TestParamInfo<LoadCase>& info) { return info.param.name; });

TEST_F(WaveformFiles, AnEmptyFileEmptiesTheListWithoutAChangeEvent) {
  ASSERT_EQ(form.ED_Status.Text(), "OK");
  LoadBytes("");
  EXPECT_EQ(form.M_Waveform.Text(), "");
  EXPECT_EQ(form.ED_Status.Text(), "Error : Waveform empty");
  EXPECT_EQ(form.ED_Items.Text(), "0");
  // A change event would have disabled them; the status still refuses save and upload.
  EXPECT_TRUE(form.BtnSave.Enabled());
  EXPECT_TRUE(form.BtnWaveSend.Enabled());
  Save(dir / "never.csv");
  EXPECT_FALSE(fs::exists(dir / "never.csv"));
}

TEST_F(WaveformFiles, CancelledDialogsChangeNothing) {
  const std::string before = State();
  form.BtnLoad.UserClick();  // no answer: cancelled
  form.BtnSave.UserClick();
  EXPECT_EQ(app.dialogs.size(), 2u);
  EXPECT_EQ(State(), before);
  EXPECT_TRUE(Names().empty());
  EXPECT_TRUE(app.errors.empty());
}

TEST_F(WaveformFiles, AFileThatCannotBeReadLeavesEverythingAsItWas) {
  fs::create_directory(dir / "folder.csv");
  Write(dir / "huge.csv", std::string(kMaxWaveformFileSize + 1, '1'));
  struct Case {
    fs::path file;
    std::string error;
  };
  const Case cases[] = {
      {dir / "missing.csv",
       "Cannot open file \"" + (dir / "missing.csv").string() + "\". No such file or directory."},
      {dir / "folder.csv",
       "Cannot open file \"" + (dir / "folder.csv").string() + "\". Is a directory."},
      {dir / "huge.csv", "Text exceeds memo capacity."},
  };
  // Once after start, once with an edited list that has not been checked.
  for (const char* list : {"", "1\r\nx"}) {
    if (*list != '\0') form.M_Waveform.UserSetText(list);
    for (const Case& c : cases) {
      const std::string before = State();
      app.errors.clear();
      Load(c.file);
      EXPECT_EQ(app.errors, (std::vector<std::string>{c.error}));
      EXPECT_EQ(State(), before) << c.file;
    }
  }
}

TEST_F(WaveformFiles, AFileOfExactlyTheLimitLoads) {
  std::string bytes;
  while (bytes.size() < kMaxWaveformFileSize) bytes += "1\r\n";
  bytes.resize(kMaxWaveformFileSize);
  LoadBytes(bytes);
  EXPECT_TRUE(app.errors.empty());
  EXPECT_EQ(form.M_Waveform.Text().size(), kMaxWaveformFileSize);
  EXPECT_EQ(form.ED_Status.Text(), "Error : too many items");
}

TEST_F(WaveformFiles, AFailedSaveLeavesTheFolderByteForByte) {
  const std::string kept = "1\r\n2\r\n3\r\n";
  Write(dir / "kept.csv", kept);
  fs::create_directory(dir / "folder.csv");
  struct Case {
    fs::path file;
    std::string error;
  };
  const Case cases[] = {
      {dir / "missing" / "w.csv", "Cannot create file \"" + (dir / "missing" / "w.csv").string() +
                                      "\". No such file or directory."},
      {dir / "folder.csv",
       "Cannot create file \"" + (dir / "folder.csv").string() + "\". Is a directory."},
  };
  for (const Case& c : cases) {
    app.errors.clear();
    Save(c.file);
    EXPECT_EQ(app.errors, (std::vector<std::string>{c.error}));
    EXPECT_EQ(Contents(dir / "kept.csv"), kept);
    EXPECT_EQ(Names(), (std::set<std::string>{"kept.csv", "folder.csv"}));
    EXPECT_TRUE(fs::is_empty(dir / "folder.csv"));
    EXPECT_EQ(form.ED_Status.Text(), "OK");
  }
}

// A file-size limit makes the write itself fail part-way, as a full disk does.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

 private:
  rlimit saved_{};
};

TEST_F(WaveformFiles, AWriteThatFailsPartWayKeepsTheOldFileAndRemovesTheTemporaryOne) {
  const fs::path file = dir / "old.csv";
  const std::string old = "1\r\n2\r\n";
  Write(file, old);
  {
    const FileSizeLimit limit(100);
    Save(file);
  }
  EXPECT_EQ(app.errors, (std::vector<std::string>{"Cannot write file \"" + file.string() +
                                                  "\". File too large."}));
  EXPECT_EQ(Contents(file), old);
  EXPECT_EQ(Names(), (std::set<std::string>{"old.csv"}));
}

TEST(WaveformFile, ReadsAndWritesRawBytes) {
  std::string pattern = (fs::temp_directory_path() / "korvane-raw-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::string file = pattern + "/raw.csv";
  std::string bytes;
  for (int c = 0; c < 256; ++c) bytes += static_cast<char>(c);
  WriteWaveformFileAtomically(file, bytes);
  EXPECT_EQ(ReadWaveformFile(file), bytes);
  WriteWaveformFileAtomically(file, "");
  EXPECT_EQ(ReadWaveformFile(file), "");
  fs::remove_all(pattern);
}

}  // namespace
}  // namespace korvane
