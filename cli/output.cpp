// SPDX-License-Identifier: MIT
#include "cli/output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "session/exit_codes.h"

namespace korvane::cli {

namespace {

// Writes text to the standard streams, turning a failed write into a Failure with its exit code,
// and lays out table rows. Output is flushed after each text, so an error shows at the call that
// caused it, and closing standard output reports what shows only then.
[[noreturn]] void Fail(const char* stream, int error) {
  if (error == EPIPE) throw Failure(kBrokenPipe, "");
  throw Failure(kOutputFailed, std::string("cannot write to ") + stream + ": " +
                                   (error != 0 ? std::strerror(error) : "unknown error"));
}

void Write(std::FILE* file, int fd, const char* stream, std::string_view text) {
  // The null device holds a closed stream's number, so a write there would succeed and the loss go
  // unseen.
  if (StandardStreamWasClosed(fd)) throw Failure(kOutputFailed, std::string(stream) + " is closed");
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fflush(file) != 0)
    Fail(stream, errno);
}

}  // namespace

void WriteOut(std::string_view text) {
  Write(stdout, 1, "standard output", text);
}

void WriteErr(std::string_view text) {
  Write(stderr, 2, "standard error", text);
}

void CloseOutput() {
  errno = 0;
  if (std::fclose(stdout) != 0) Fail("standard output", errno);
}

std::string TableRow(const std::vector<std::string>& columns, const std::vector<size_t>& widths) {
  std::string row;
  auto width = widths.begin();
  for (size_t i = 0; i < columns.size(); ++i) {
    row += columns[i];
    if (i + 1 == columns.size()) break;
    // Columns beyond the given widths get no padding: "a", "b", "c" with the single width 3 give
    // "a   b c".
    const size_t wanted = width != widths.end() ? *width++ : 0;
    row.append(wanted > columns[i].size() ? wanted - columns[i].size() : 0, ' ') += ' ';
  }
  return row + "\n";
}

}  // namespace korvane::cli
