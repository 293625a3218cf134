#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "tests/support/headless_services.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the program in a child process whose files may not grow beyond limit bytes, saves
// the design list over target, and returns the error boxes it showed, one per line.
std::string SaveWithFileSizeLimit(const fs::path& target, rlim_t limit) {
  int out[2];
  if (pipe(out) != 0) return "pipe failed";
  const pid_t child = fork();
  if (child == 0) {
    close(out[0]);
    const rlimit size{limit, limit};
    setrlimit(RLIMIT_FSIZE, &size);
    // A write past the limit fails with EFBIG instead of ending the process.
    signal(SIGXFSZ, SIG_IGN);
    HeadlessServices app;
    TForm1 form(app);
    form.RaiseCreate();
    app.dialogAnswers = {target.string()};
    form.BtnSave.UserClick();
    std::string report;
    for (const std::string& error : app.errors) report += error + "\n";
    _exit(write(out[1], report.data(), report.size()) == static_cast<ssize_t>(report.size()) ? 0
                                                                                             : 1);
  }
  close(out[1]);
  std::string report;
  char buffer[512];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
    report.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += "the child failed";
  return report;
}

// Files may grow to limit bytes; the design list is 768 of them.
class SaveFault : public ::testing::TestWithParam<rlim_t> {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() /
             ("korvane-save-fault-" + std::to_string(getpid()) + "-" + std::to_string(GetParam()));
    fs::create_directories(folder);
    target = folder / "wave.csv";
    std::ofstream(target, std::ios::binary) << kOld;
  }
  void TearDown() override { fs::remove_all(folder); }

  static constexpr const char* kOld = "0001\r\n0002\r\n0003\r\n";
  fs::path folder, target;
};

// The write stops after the first byte, in the middle or just before the last byte (the
// error box adds its "."); with room for all of it the same child replaces the file, so the
// limit is what made it fail.
TEST_P(SaveFault, AWriteThatFailsPartWayLeavesTheOldFileAsItWas) {
  const bool fits = GetParam() >= DesignWaveformText().size();
  EXPECT_EQ(SaveWithFileSizeLimit(target, GetParam()),
            fits ? "" : "Cannot write file \"" + target.string() + "\". File too large.\n");
  EXPECT_EQ(ReadAll(target), fits ? DesignWaveformText() : kOld);
  std::vector<fs::path> left;
  for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path());
  EXPECT_EQ(left, std::vector<fs::path>{target}) << "no temporary file stays behind";
}

INSTANTIATE_TEST_SUITE_P(Limits, SaveFault, ::testing::Values(1, 300, 767, 768));

}  // namespace
}  // namespace korvane
