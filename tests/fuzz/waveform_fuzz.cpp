// SPDX-License-Identifier: MIT
// Any bytes as a waveform file: loaded through the load button and its dialog, then
// checked. The verdict and the item count must be what a direct reading of the bytes gives;
// a list that passes saves back as its lines with CR LF breaks.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "tests/support/headless_services.h"

namespace {

using korvane::HeadlessServices;
using korvane::TForm1;

[[noreturn]] void Fail(const char* what, const std::string& got, const std::string& expected) {
  std::fprintf(stderr, "waveform: %s: got '%s', expected '%s'\n", what, got.c_str(),
               expected.c_str());
  std::abort();
}

// The file's lines: the text ends at a zero byte; CR LF, a lone CR and a lone LF each end a
// line; a last line without a break counts, an empty rest after the last break does not.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  bool open = false;
  for (size_t i = 0; i < bytes.size() && bytes[i] != '\0'; ++i) {
    if (bytes[i] == '\r' || bytes[i] == '\n') {
      if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      lines.push_back(line);
      line.clear();
      open = false;
    } else {
      line += bytes[i];
      open = true;
    }
  }
  if (open) lines.push_back(line);
  return lines;
}

std::string Verdict(const std::vector<std::string>& lines, size_t tableSize) {
  if (lines.empty()) return "Error : Waveform empty";
  if (lines.size() > tableSize) return "Error : too many items";
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::string at = std::to_string(i);
    if (line.empty()) return "Error : item empty, line=" + at;
    if (line.size() > 4) return "Error : wrong len, line=" + at;
    if (line.find_first_not_of("0123456789") != std::string::npos)
      return "Error : wrong char, line=" + at;
    if (std::stoi(line) > 4095) return "Error : wrong value, line=" + at;
  }
  return "OK";
}

std::string Folder() {
  // Memory-backed where there is one: every run writes two files.
  char pattern[] = "/dev/shm/korvane-fuzz-XXXXXX";
  char fallback[] = "/tmp/korvane-fuzz-XXXXXX";
  const char* dir = mkdtemp(pattern);
  if (dir == nullptr) dir = mkdtemp(fallback);
  if (dir == nullptr) std::abort();
  return dir;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Session {
  HeadlessServices app;
  TForm1 form{app};
  std::string folder = Folder();
  std::string loaded = folder + "/loaded.csv";
  std::string saved = folder + "/saved.csv";

  Session() { form.RaiseCreate(); }
  ~Session() {
    unlink(loaded.c_str());
    unlink(saved.c_str());
    rmdir(folder.c_str());
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Session session;
  TForm1& form = session.form;
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  // The width varies with the file's size: tables of 2 to 4096 entries.
  const int widthIndex = static_cast<int>(size % 12);
  form.CB_Width.UserPick(widthIndex);
  const size_t tableSize = size_t{2} << widthIndex;
  if (form.ED_MaxItem.Text() != std::to_string(tableSize))
    Fail("table size", form.ED_MaxItem.Text(), std::to_string(tableSize));

  WriteFile(session.loaded, bytes);
  session.app.dialogAnswers = {session.loaded};
  form.BtnLoad.UserClick();
  if (!session.app.errors.empty()) Fail("the load failed", session.app.errors.front(), "");

  const std::vector<std::string> lines = Lines(bytes);
  const std::string verdict = Verdict(lines, tableSize);
  if (form.ED_Status.Text() != verdict) Fail("verdict", form.ED_Status.Text(), verdict);
  if (form.ED_Items.Text() != std::to_string(lines.size()))
    Fail("item count", form.ED_Items.Text(), std::to_string(lines.size()));
  if (form.M_Waveform.LineCount() != static_cast<int>(lines.size()))
    Fail("memo line count", std::to_string(form.M_Waveform.LineCount()),
         std::to_string(lines.size()));
  for (size_t i = 0; i < lines.size(); ++i)
    if (form.M_Waveform.Line(static_cast<int>(i)) != lines[i])
      Fail("memo line", form.M_Waveform.Line(static_cast<int>(i)), lines[i]);

  if (verdict == "OK") {
    session.app.dialogAnswers = {session.saved};
    form.BtnSave.UserClick();
    if (!session.app.errors.empty()) Fail("the save failed", session.app.errors.front(), "");
    // The lines joined by CR LF, with a final CR LF when the file ended with a break.
    std::string expected;
    for (size_t i = 0; i < lines.size(); ++i)
      expected += lines[i] + (i + 1 < lines.size() ? "\r\n" : "");
    const std::string text = bytes.substr(0, bytes.find('\0'));
    if (!text.empty() && (text.back() == '\r' || text.back() == '\n')) expected += "\r\n";
    if (ReadFile(session.saved) != expected) Fail("saved file", ReadFile(session.saved), expected);
  }
  return 0;
}
