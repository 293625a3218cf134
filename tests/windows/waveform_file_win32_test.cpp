// SPDX-License-Identifier: MIT
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "base/errors.h"
#include "waveform/waveform_file.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// The system's own text for an error, as the reason the file errors end with: its wording
// differs between Windows and wine, the code behind it does not.
std::string Reason(DWORD error) {
  // Zero-filled, so if FormatMessageA fails and writes nothing, the result is an empty string.
  char text[512] = {};
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                 text, sizeof text, nullptr);
  std::string reason = text;
  // System messages usually end with a full stop and a line break, so "Access is denied.\r\n"
  // becomes "Access is denied", and the tests can append it to an expected message.
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                             reason.back() == ' ' || reason.back() == '.'))
    reason.pop_back();
  return reason;
}

// Gives each test an empty directory of its own, so Entries() counts just what that test and the
// code it calls left there.
class WaveformFileWin32 : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("korvane-files-" + std::to_string(std::random_device{}()));
    // create_directory returns false if the directory already exists, so a test never starts among
    // another run's files.
    ASSERT_TRUE(fs::create_directory(dir));
  }
  void TearDown() override {
    // Windows refuses to delete a read-only file, and one test leaves such a file behind;
    // remove_all would throw on it.
    for (const auto& entry : fs::directory_iterator(dir))
      SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    fs::remove_all(dir);
  }
  std::string Path(const char* name) const { return (dir / name).string(); }
  static std::string Contents(const std::string& file) {
    // Binary mode keeps CR LF as two bytes; text mode would turn them into LF and hide a
    // difference.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The error's text, or "no error".
  template <typename F>
  static std::string ErrorOf(F&& f) {
    // Any exception other than EFileError passes through and fails the test.
    try {
      f();
    } catch (const EFileError& e) {
      return e.what();
    }
    return "no error";
  }
  size_t Entries() const {
    // The {} becomes a default-built directory_iterator, which is the end. Subdirectories count as
    // one entry and are not entered.
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir), {}));
  }

  fs::path dir;
};

TEST_F(WaveformFileWin32, ASaveCreatesAndReplacesByteForByteLeavingNothingBehind) {
  const std::string file = Path("wave.csv");
  WriteWaveformFileAtomically(file, "1\r\n2\r\n");
  EXPECT_EQ(ReadWaveformFile(file), "1\r\n2\r\n");
  // The explicit length is needed because the text starts with a NUL, at which a plain literal
  // would end.
  WriteWaveformFileAtomically(file, std::string("\0\xff\r\n", 4));
  EXPECT_EQ(Contents(file), std::string("\0\xff\r\n", 4));
  EXPECT_EQ(Entries(), 1u) << "no temporary file is left";
}

TEST_F(WaveformFileWin32, AFileWithOtherHardLinksIsWrittenInPlace) {
  const std::string file = Path("wave.csv");
  const std::string other = Path("other.csv");
  std::ofstream(file, std::ios::binary) << "old contents\r\n";
  ASSERT_TRUE(CreateHardLinkW(fs::path(other).c_str(), fs::path(file).c_str(), nullptr));
  WriteWaveformFileAtomically(file, "1\r\n");
  EXPECT_EQ(Contents(file), "1\r\n");
  // Renaming a new file over wave.csv would leave this name with the old contents.
  EXPECT_EQ(Contents(other), "1\r\n") << "the other name sees the new contents";
  EXPECT_EQ(Entries(), 2u);
}

TEST_F(WaveformFileWin32, WhatCreatingWouldRefuseTheSaveRefusesAndChangesNothing) {
  const std::string readOnly = Path("locked.csv");
  std::ofstream(readOnly, std::ios::binary) << "old";
  ASSERT_TRUE(SetFileAttributesW(fs::path(readOnly).c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(ErrorOf([&] { WriteWaveformFileAtomically(readOnly, "new"); }),
            "Cannot create file \"" + readOnly + "\". " + Reason(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Contents(readOnly), "old");

  const std::string folder = Path("folder");
  fs::create_directory(folder);
  EXPECT_NE(ErrorOf([&] { WriteWaveformFileAtomically(folder, "new"); }), "no error");
  EXPECT_TRUE(fs::is_directory(folder));

  const std::string missing = Path("missing\\wave.csv");
  // rfind from position 0 yields 0 only if the message starts with this text; the system's reason
  // after it is left open.
  EXPECT_EQ(ErrorOf([&] {
              WriteWaveformFileAtomically(missing, "new");
            }).rfind("Cannot create file \"" + missing + "\". ", 0),
            0u);
  // These are locked.csv and folder, so no refused save left a temporary file.
  EXPECT_EQ(Entries(), 2u);
}

TEST_F(WaveformFileWin32, DeviceNamesAreNoTargets) {
  for (const std::string name :
       {"NUL", "nul.csv", "COM1", "com9.txt", "LPT1", "CON", "AUX.csv ", "PRN", "\\\\.\\COM3"}) {
    // A full device path is used as it stands; the other names are put inside the test's
    // directory.
    const std::string path = name.starts_with("\\\\") ? name : Path(name.c_str());
    EXPECT_EQ(ErrorOf([&] { WriteWaveformFileAtomically(path, "1\r\n"); }),
              "Cannot create file \"" + path + "\". " + Reason(ERROR_INVALID_NAME))
        << name;
  }
  // Names that only begin like a device are files.
  for (const char* name : {"COM10.csv", "console.csv", "nul_.csv"})
    EXPECT_EQ(ErrorOf([&] { WriteWaveformFileAtomically(Path(name), "1\r\n"); }), "no error")
        << name;
  // Just the three ordinary names made files; the refused ones added nothing.
  EXPECT_EQ(Entries(), 3u);
}

TEST_F(WaveformFileWin32, ALoadOfAMissingFileSaysWhy) {
  const std::string file = Path("none.csv");
  EXPECT_EQ(ErrorOf([&] { ReadWaveformFile(file); }),
            "Cannot open file \"" + file + "\". " + Reason(ERROR_FILE_NOT_FOUND));
}

}  // namespace
}  // namespace korvane
