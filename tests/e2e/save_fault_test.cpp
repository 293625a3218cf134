// SPDX-License-Identifier: MIT
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "base/system_io.h"
#include "tests/support/child_process.h"
#include "tests/support/headless_services.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the program in a child process whose files may not grow beyond limit bytes, saves
// the design list over target, and returns the error boxes it showed, one per line. The
// child makes only the program's own start-up setting: a write past the limit fails as long
// as that setting keeps the file-size signal from ending the process.
std::string SaveWithFileSizeLimit(const fs::path& target, rlim_t limit) {
  return InChildProcess([&] {
    signal(SIGXFSZ, SIG_DFL);  // whatever the test runner set, the program starts from this
    IgnoreFileSizeSignal();
    const rlimit size{limit, limit};
    setrlimit(RLIMIT_FSIZE, &size);
    HeadlessServices app;
    TForm1 form(app);
    form.RaiseCreate();
    app.dialogAnswers = {target.string()};
    form.BtnSave.UserClick();
    std::string report;
    for (const std::string& error : app.errors) report += error + "\n";
    return report;
  });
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

INSTANTIATE_TEST_SUITE_P(Limits, SaveFault, ::testing::Values(1, 300, 767, 768),
                         [](const auto& info) { return std::to_string(info.param) + "_bytes"; });

}  // namespace
}  // namespace korvane
