// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvane::cli {

// Sets the standard streams up before anything else opens a file: a standard stream that
// was closed is taken by the null device, so that no port or file opened later gets its
// number (and a message meant for the terminal never reaches the board), and a write to
// it is then reported as failed. A reader that goes away makes a write fail with EPIPE
// rather than ending the program on the spot. On Windows, standard output writes its
// bytes as they are: a list's CR LF stays CR LF.
void PrepareStandardStreams();

// Whether the standard stream (0, 1 or 2) was closed when the program started.
bool StandardStreamWasClosed(int fd);

// Writes the text to standard output (standard error) at once. Throws Failure
// (kOutputFailed) with the reason when it cannot be written, and Failure (kBrokenPipe)
// without a message when the reader has gone.
void WriteOut(std::string_view text);
void WriteErr(std::string_view text);

// Flushes and closes standard output, the last check that all of it was written; throws as
// WriteOut does.
void CloseOutput();

// One line of a table: each column but the last padded with blanks to its width (as
// printf's %-Ns pads) and followed by one blank.
std::string TableRow(const std::vector<std::string>& columns, const std::vector<size_t>& widths);

}  // namespace korvane::cli
