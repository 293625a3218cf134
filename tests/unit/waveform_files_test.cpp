// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "app/main_form.h"
#include "base/system_io.h"
#include "tests/support/child_process.h"
#include "tests/support/headless_services.h"
#include "tests/support/pty_peer.h"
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
  // Every name in a folder: a temporary file left behind would show here.
  std::set<std::string> Names(const fs::path& folder = {}) const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.empty() ? dir : folder))
      names.insert(entry.path().filename().string());
    return names;
  }
  // Every entry of the folder as it is on disk, links not followed: kind, permissions and
  // inode, and what a file holds or a link names.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::directory_iterator(dir)) {
      struct stat status {};
      EXPECT_EQ(lstat(entry.path().c_str(), &status), 0);
      std::string seen = std::to_string(status.st_mode) + " " + std::to_string(status.st_ino);
      if (S_ISREG(status.st_mode)) seen += " " + Contents(entry.path());
      if (S_ISLNK(status.st_mode)) seen += " -> " + fs::read_symlink(entry.path()).string();
      entries[entry.path().filename().string()] = seen;
    }
    return entries;
  }
  // The save fails with the reason, and the folder stays as it was, byte for byte.
  void ExpectSaveRefused(const fs::path& file, const std::string& reason) {
    const auto before = Snapshot();
    app.errors.clear();
    Save(file);
    EXPECT_EQ(app.errors, (std::vector<std::string>{"Cannot create file \"" + file.string() +
                                                    "\". " + reason}));
    EXPECT_EQ(Snapshot(), before) << file;
    EXPECT_EQ(form.ED_Status.Text(), "OK");
  }
  static ino_t Inode(const fs::path& file) {
    struct stat status {};
    EXPECT_EQ(stat(file.c_str(), &status), 0);
    return status.st_ino;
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

// A link stays a link, and the file it names gets the list: one that is there, or the one
// that a dangling link names (absolutely, relative to the link's folder, through a second
// link).
TEST_F(WaveformFiles, SavingThroughASymbolicLinkWritesTheFileItNames) {
  fs::create_directory(dir / "real");
  Write(dir / "real" / "old.csv", "1\r\n");
  fs::create_symlink("real/chained.csv", dir / "second.csv");
  struct Case {
    const char* link;
    fs::path names;
    fs::path file;
  };
  const Case cases[] = {
      {"to-old.csv", dir / "real" / "old.csv", dir / "real" / "old.csv"},
      {"absolute.csv", dir / "real" / "absolute.csv", dir / "real" / "absolute.csv"},
      {"relative.csv", "real/relative.csv", dir / "real" / "relative.csv"},
      {"chain.csv", "second.csv", dir / "real" / "chained.csv"},
  };
  for (const Case& c : cases) {
    fs::create_symlink(c.names, dir / c.link);
    Save(dir / c.link);
    EXPECT_EQ(fs::read_symlink(dir / c.link), c.names) << c.link;
    EXPECT_EQ(Contents(c.file), DesignWaveformText()) << c.link;
  }
  EXPECT_TRUE(app.errors.empty());
  EXPECT_TRUE(fs::is_symlink(dir / "second.csv"));
  EXPECT_EQ(Names(dir / "real"),
            (std::set<std::string>{"old.csv", "absolute.csv", "relative.csv", "chained.csv"}));
}

// A rename would leave the other name with the old list.
TEST_F(WaveformFiles, AFileWithOtherNamesIsWrittenInPlace) {
  const fs::path file = dir / "wave.csv", other = dir / "other.csv";
  Write(file, "1\r\n2\r\n");
  fs::create_hard_link(file, other);
  const ino_t inode = Inode(file);
  Save(file);
  EXPECT_TRUE(app.errors.empty());
  EXPECT_EQ(Contents(other), DesignWaveformText());
  EXPECT_EQ(Inode(file), inode);
  EXPECT_EQ(fs::hard_link_count(file), 2u);
  EXPECT_EQ(Names(), (std::set<std::string>{"wave.csv", "other.csv"}));
}

// The folder takes no temporary file; the file that the user may write is written in place,
// the one the user may not is refused. Root may write any folder, so the save runs as the
// user nobody then, in a folder of root's.
TEST_F(WaveformFiles, InAFolderThatTakesNoNewFileAWritableFileIsWrittenInPlace) {
  const fs::path closed = dir / "closed", writable = closed / "open.csv",
                 locked = closed / "locked.csv";
  fs::create_directory(closed);
  Write(writable, "1\r\n");
  Write(locked, "2\r\n");
  ASSERT_EQ(chmod(writable.c_str(), 0666), 0);
  ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
  ASSERT_EQ(chmod(closed.c_str(), 0555), 0);
  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
  const std::string report = InChildProcess([&] {
    if (!DropRoot()) return std::string("cannot become nobody");
    std::string errors;
    for (const fs::path& file : {writable, locked}) {
      try {
        WriteWaveformFileAtomically(file, DesignWaveformText());
      } catch (const std::exception& e) {
        errors += std::string(e.what()) + "\n";
      }
    }
    return errors;
  });
  ASSERT_EQ(chmod(closed.c_str(), 0755), 0);
  EXPECT_EQ(report, "Cannot create file \"" + locked.string() + "\". Permission denied\n");
  EXPECT_EQ(Contents(writable), DesignWaveformText());
  EXPECT_EQ(Contents(locked), "2\r\n");
  EXPECT_EQ(Names(closed), (std::set<std::string>{"open.csv", "locked.csv"}));
}

// Replaced through a temporary file (a new inode), yet still the other user's.
TEST_F(WaveformFiles, AReplacedFileKeepsItsOwnerAndGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another owner";
  const fs::path file = dir / "theirs.csv";
  Write(file, "1\r\n");
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
  const ino_t inode = Inode(file);
  Save(file);
  EXPECT_TRUE(app.errors.empty());
  struct stat status {};
  ASSERT_EQ(stat(file.c_str(), &status), 0);
  EXPECT_NE(status.st_ino, inode);
  EXPECT_EQ(status.st_uid, 65534u);
  EXPECT_EQ(status.st_gid, 65534u);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(Contents(file), DesignWaveformText());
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

// A listening socket bound to a name; its descriptor.
int BindSocket(const fs::path& name) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, name.c_str(), sizeof address.sun_path - 1);
  EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << name;
  return fd;
}

// Each load runs on a thread of its own, so one that blocks fails the test instead of
// hanging it; the case's unblock() then lets it end.
TEST_F(WaveformFiles, ALoadTakesOnlyRegularFilesAndNeverBlocks) {
  const fs::path lonely = dir / "no-writer.csv", written = dir / "writer.csv";
  ASSERT_EQ(mkfifo(lonely.c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(written.c_str(), 0600), 0);
  int writer = open(written.c_str(), O_RDWR | O_NONBLOCK);  // a writer that never writes
  ASSERT_GE(writer, 0);
  PtyPeer terminal;  // a device node that any user may open
  const int listening = BindSocket(dir / "socket.csv");
  struct Case {
    fs::path file;
    std::function<void()> unblock;
  };
  const Case cases[] = {
      {lonely, [&] { close(open(lonely.c_str(), O_WRONLY | O_NONBLOCK)); }},
      {written, [&] { close(std::exchange(writer, -1)); }},
      {terminal.SlavePath(), [&] { terminal.Hangup(); }},
      {dir / "socket.csv", [] {}},
  };
  form.M_Waveform.UserSetText("1\r\nx");
  const std::string before = State();
  for (const Case& c : cases) {
    app.errors.clear();
    auto load = std::async(std::launch::async, [&] { Load(c.file); });
    if (load.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      ADD_FAILURE() << c.file << ": the load blocks";
      c.unblock();
    }
    load.wait();
    EXPECT_EQ(app.errors, (std::vector<std::string>{"Cannot open file \"" + c.file.string() +
                                                    "\". " + kNotARegularFile + "."}));
    EXPECT_EQ(State(), before) << c.file;
  }
  if (writer >= 0) close(writer);
  close(listening);
}

// The change event marks the list Unchecked, which disables save and upload; the check then
// finds the fault, and neither handler runs while the status is not "OK".
TEST_F(WaveformFiles, LoadingAFailingFileAfterAPassedListMarksItUncheckedThenFailed) {
  ASSERT_EQ(form.ED_Status.Text(), "OK");
  std::vector<std::string> shown;
  form.ED_Status.Observer = [&] { shown.push_back(form.ED_Status.Text()); };
  LoadBytes("1\r\nx\r\n");
  EXPECT_EQ(shown, (std::vector<std::string>{kUnchecked, "Error : wrong char, line=1"}));
  EXPECT_FALSE(form.BtnCheck.Enabled());
  EXPECT_FALSE(form.BtnSave.Enabled());
  EXPECT_FALSE(form.BtnWaveSend.Enabled());

  app.dialogs.clear();
  form.BtnSaveClick(&form.BtnSave);
  form.BtnWaveSendClick(&form.BtnWaveSend);
  EXPECT_TRUE(app.dialogs.empty());
  EXPECT_EQ(shown.size(), 2u) << "the upload set no status";
  EXPECT_TRUE(app.messages.empty());
  EXPECT_TRUE(app.errors.empty());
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

// What is not a regular file is refused before anything is written: a save never turns a
// device (as root, /dev/null), a FIFO or a socket into a waveform file.
TEST_F(WaveformFiles, AFailedSaveLeavesTheFolderByteForByte) {
  Write(dir / "kept.csv", "1\r\n2\r\n3\r\n");
  fs::create_directory(dir / "folder.csv");
  ASSERT_EQ(mkfifo((dir / "pipe.csv").c_str(), 0600), 0);
  const int listening = BindSocket(dir / "socket.csv");
  fs::create_symlink("loop-b.csv", dir / "loop-a.csv");
  fs::create_symlink("loop-a.csv", dir / "loop-b.csv");
  fs::create_symlink("self.csv", dir / "self.csv");
  PtyPeer terminal;
  const std::string notRegular = std::string(kNotARegularFile) + ".";
  const std::string loop = std::generic_category().message(ELOOP) + ".";
  ExpectSaveRefused(dir / "missing" / "w.csv", "No such file or directory.");
  ExpectSaveRefused(dir / "folder.csv", "Is a directory.");
  ExpectSaveRefused(dir / "pipe.csv", notRegular);
  ExpectSaveRefused(dir / "socket.csv", notRegular);
  ExpectSaveRefused(terminal.SlavePath(), notRegular);
  ExpectSaveRefused(dir / "loop-a.csv", loop);
  ExpectSaveRefused(dir / "self.csv", loop);
  close(listening);
}

// As root, a save that named /dev/null would replace the system's; this one has its own.
TEST_F(WaveformFiles, ASaveLeavesADeviceNodeAlone) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may make a device node";
  ASSERT_EQ(mknod((dir / "null.csv").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  ExpectSaveRefused(dir / "null.csv", std::string(kNotARegularFile) + ".");
}

// A file-size limit makes the write itself fail part-way, as a full disk does.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    IgnoreFileSizeSignal();  // as the program does from its start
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
