// SPDX-License-Identifier: MIT
// korvane-cli's output: every write checked, a failed one reported with its own exit status,
// an output file replaced only once all of it is written, a pipe closed early ended quietly.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include "tests/cli/cli_fixture.h"
#include "tests/support/runtime_dir.h"
#include "tests/support/spawn.h"

namespace korvane {
namespace {

constexpr int kOutputFailed = 6;
constexpr int kBrokenPipe = 141;

std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// korvane-cli with standard output on out (kClosed: closed).
ProgramResult CliTo(const std::vector<std::string>& arguments, int out) {
  const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
  const ProgramResult result = CliOn(arguments, in, out);
  close(in);
  return result;
}

std::string File(const std::string& name, const std::string& bytes) {
  const std::string path = PrivateRuntimeDir() + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// Commands that print on standard output, without a board.
std::vector<std::vector<std::string>> Printing() {
  return {{"wave", "generate", "sine", "--items", "4"},
          {"wave", "import", File("import.csv", "1\n2\n")},
          {"wave", "check", File("check.csv", "1\n")},
          {"ports", "--json"},
          {"ports"},
          {"--help"},
          {"wave", "generate", "--help"}};
}

TEST_F(CliTest, AnOutputThatCannotBeWrittenIsOneLineAndExitSix) {
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  for (const auto& arguments : Printing()) {
    const std::string shown = testing::PrintToString(arguments);
    const ProgramResult toFull = CliTo(arguments, full);
    EXPECT_EQ(toFull.exitCode, kOutputFailed) << shown;
    EXPECT_EQ(toFull.err, "korvane-cli: cannot write to standard output: No space left on device\n")
        << shown;
    // Closed: and the number 1 is not left for a port or a file to take.
    const ProgramResult closed = CliTo(arguments, kClosed);
    EXPECT_EQ(closed.exitCode, kOutputFailed) << shown;
    EXPECT_EQ(closed.err, "korvane-cli: standard output is closed\n") << shown;
  }
  close(full);
}

// korvane-cli with standard output on a pipe that takes 4096 bytes, so a longer list waits
// for its reader, and standard error into a file; SIGPIPE left to its default when asked.
// The child's id; pipeOut gets the pipe's reading end.
pid_t CliIntoSmallPipe(const std::vector<std::string>& arguments, const std::string& err,
                       bool sigpipeDefault, int& pipeOut) {
  int pipe[2];
  if (pipe2(pipe, O_CLOEXEC) != 0 || fcntl(pipe[1], F_SETPIPE_SZ, 4096) <= 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  if (sigpipeDefault) sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  const pid_t pid = Spawn(KORVANE_CLI_PATH, arguments, actions, &attributes);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(pipe[1]);
  pipeOut = pipe[0];
  return pid;
}

TEST_F(CliTest, APipeClosedEarlyEndsQuietlyWithTheStatusOfSigpipe) {
  // Whether the program's parent left SIGPIPE ignored or not: the same end.
  signal(SIGPIPE, SIG_IGN);
  for (const bool sigpipeDefault : {true, false}) {
    const std::string err = PrivateRuntimeDir() + "/pipe.err";
    int pipe = -1;
    const pid_t pid = CliIntoSmallPipe({"wave", "generate", "noise", "--items", "4096"}, err,
                                       sigpipeDefault, pipe);
    ASSERT_GT(pid, 0);
    char first = 0;
    EXPECT_EQ(read(pipe, &first, 1), 1);  // as "| head -c1" reads
    close(pipe);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Ended by the program itself, so that it leaves no port's lock behind.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), kBrokenPipe) << sigpipeDefault;
    EXPECT_EQ(ReadAll(err), "");
  }
}

TEST_F(CliTest, AStopSignalWhileAListWaitsForItsReaderEndsWithTheSignalsStatus) {
  const std::tuple<int, int, std::string> stops[] = {{SIGTERM, 143, "terminated (SIGTERM)"},
                                                     {SIGHUP, 129, "hung up (SIGHUP)"}};
  for (const auto& [stop, code, message] : stops) {
    const std::string err = PrivateRuntimeDir() + "/stop.err";
    int pipe = -1;
    const pid_t pid =
        CliIntoSmallPipe({"wave", "generate", "noise", "--items", "4096"}, err, false, pipe);
    ASSERT_GT(pid, 0);
    // The pipe full: the program waits in its write.
    int queued = 0;
    for (int i = 0; i < 500 && ioctl(pipe, FIONREAD, &queued) == 0 && queued < 4096; ++i)
      usleep(10000);
    kill(pid, stop);
    char buffer[4096];
    while (read(pipe, buffer, sizeof buffer) > 0) {
    }
    close(pipe);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), code) << message;
    EXPECT_EQ(ReadAll(err), "korvane-cli: " + message + "\n");
  }
}

TEST_F(CliTest, AReaderGoneWhileTheBoardAnswersEndsTheCommandAndFreesThePort) {
  StartBoard(17);
  const std::string lock = "/run/lock/LCK.." + board->SlavePath().substr(5).replace(3, 1, "_");
  int pipe[2];
  ASSERT_EQ(pipe2(pipe, O_CLOEXEC), 0);
  close(pipe[0]);  // gone before the first reply is printed
  const ProgramResult sent = CliTo(
      {"--port", board->SlavePath(), "--pause", "1", "send", "HELP", "--replies", "2"}, pipe[1]);
  close(pipe[1]);
  EXPECT_EQ(sent.exitCode, kBrokenPipe);
  EXPECT_EQ(sent.err, "");
  EXPECT_NE(access(lock.c_str(), F_OK), 0) << "no lock file left";
  EXPECT_EQ(WireBeforeMark(), "HELP\r") << "the port is free again";
}

// A small file system of its own, in a mount namespace of this test's process alone, so
// nothing of it is seen outside; the programs the test starts share it.
class SmallFileSystem {
 public:
  explicit SmallFileSystem(const std::string& path) : path_(path) {
    std::filesystem::create_directories(path);
    if (unshare(CLONE_NEWNS) != 0) {
      reason_ = std::string("no mount namespace: ") + std::strerror(errno);
      return;
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", path.c_str(), "tmpfs", 0, "size=64k") != 0) {
      reason_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~SmallFileSystem() {
    if (mounted_) umount(path_.c_str());
  }
  // Why the file system could not be made; empty once it is there.
  const std::string& Unavailable() const { return reason_; }

  // Fills it but for about room bytes.
  void Fill(size_t room) {
    std::ofstream filler(path_ + "/filler", std::ios::binary);
    const std::string block(1024, 'x');
    while (filler << block && filler.flush()) {
    }
    filler.close();
    std::filesystem::resize_file(path_ + "/filler",
                                 std::filesystem::file_size(path_ + "/filler") - room);
  }

 private:
  std::string path_;
  std::string reason_;
  bool mounted_ = false;
};

TEST_F(CliTest, AFullFileSystemMidListLeavesTheOldFileAndNoOther) {
  const std::string folder = PrivateRuntimeDir() + "/small";
  SmallFileSystem small(folder);
  if (!small.Unavailable().empty()) GTEST_SKIP() << small.Unavailable();
  const std::string target = folder + "/sine.csv";
  std::ofstream(target, std::ios::binary) << "1\r\n2\r\n";
  small.Fill(8192);  // room for a part of the 24 KB list

  const std::vector<std::string> lists[] = {
      {"wave", "generate", "sine", "--items", "4096", "--output", target},
      {"wave", "import", File("ramp.csv", "0\n4095\n"), "--items", "4096", "-o", target},
  };
  for (const auto& arguments : lists) {
    const ProgramResult run = Cli(arguments);
    EXPECT_EQ(run.exitCode, kOutputFailed) << run.err;
    EXPECT_TRUE(OneLine(run.err));
    EXPECT_NE(run.err.find("\"" + target + "\". No space left on device"), std::string::npos)
        << run.err;
    EXPECT_EQ(ReadAll(target), "1\r\n2\r\n") << "the old file stays as it was";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"filler", "sine.csv"}));
  }

  // Standard output on a file there: the shell made the file, the program says it failed.
  const int out =
      open((folder + "/out.csv").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(out, 0);
  const ProgramResult redirected = CliTo({"wave", "generate", "sine", "--items", "4096"}, out);
  close(out);
  EXPECT_EQ(redirected.exitCode, kOutputFailed);
  EXPECT_EQ(redirected.err,
            "korvane-cli: cannot write to standard output: No space left on device\n");
}

TEST_F(CliTest, AConsoleLogOnAFullFileSystemEndsTheSessionWithExitSix) {
  const std::string folder = PrivateRuntimeDir() + "/small";
  SmallFileSystem small(folder);
  if (!small.Unavailable().empty()) GTEST_SKIP() << small.Unavailable();
  small.Fill(0);
  StartBoard(19);
  const std::string log = folder + "/console.log";
  const ProgramResult console = OnBoard({"console", "--log", log}, "HELP\nSET_WAVE=1\n");
  EXPECT_EQ(console.exitCode, kOutputFailed);
  EXPECT_EQ(console.err,
            "korvane-cli: cannot write the log " + log + ": No space left on device\n");
  EXPECT_EQ(WireBeforeMark(), "") << "nothing goes out that the log cannot hold";
}

TEST_F(CliTest, ABoardWhoseRecordCannotBeWrittenSaysSoAndEndsWithOne) {
  ProgramRun sim(KORVANE_SIM_PATH, {"--com", "19", "--record", "/dev/full"});
  ASSERT_TRUE(sim.WaitForOutput("\n"));
  // The board ends as soon as the line's bytes cannot be recorded, while the line is sent.
  Cli({"--port", "COM19", "--pause", "1", "send", "HELP"});
  const ProgramResult ended = sim.Finish(std::chrono::seconds(5));
  EXPECT_EQ(ended.exitCode, 1);
  EXPECT_EQ(ended.err, "korvane-sim: cannot write the record /dev/full: No space left on device\n");
}

TEST_F(CliTest, OutputDashOrNoneIsStandardOutputAndAFileIsWrittenWhole) {
  const std::string file = PrivateRuntimeDir() + "/out.csv";
  for (const char* output : {"-", file.c_str()}) {
    const ProgramResult run =
        Cli({"wave", "generate", "rising", "--items", "2", "--output", output});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(output == file ? ReadAll(file) : run.out, "0\r\n2048\r\n");
  }
  // A folder that does not exist: nothing made, the reason told.
  const ProgramResult missing =
      Cli({"wave", "generate", "sine", "-o", PrivateRuntimeDir() + "/none/x.csv"});
  EXPECT_EQ(missing.exitCode, kOutputFailed);
  EXPECT_NE(missing.err.find("No such file or directory"), std::string::npos) << missing.err;
  EXPECT_TRUE(OneLine(missing.err));
}

}  // namespace
}  // namespace korvane
