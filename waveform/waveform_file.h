// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>

#include "app/controls.h"

namespace korvane {

// The largest waveform file a load takes: what the memo holds.
inline constexpr std::size_t kMaxWaveformFileSize = TMemo::kCapacity;

// The reason given when a load or a save names a device, a FIFO or a socket.
inline constexpr const char* kNotARegularFile = "Not a regular file";

// The whole file, byte for byte. Throws EFileError ("Cannot open file "<path>". <reason>")
// when it is not a regular file or cannot be opened or read, and Exception ("Text exceeds
// memo capacity") when it holds more than kMaxWaveformFileSize bytes. Never blocks on a
// FIFO or a device.
std::string ReadWaveformFile(const std::string& path);

// Replaces the file at path with bytes, or leaves it as it was: the bytes go to a temporary
// file in the same folder, are flushed to disk and then renamed over the target, which keeps
// its owner and group (where the process may give them) and its permissions. A symbolic
// link stays a link: the file it names is written, or created when it names none. A file
// with other hard links, or in a folder that takes no new file, is written in place
// (truncated, written, flushed), as a plain create would. A target that exists and is not
// a regular file is refused before anything is written. On failure the temporary file is
// removed and EFileError says "Cannot create file "<path>". <reason>" or "Cannot write file
// "<path>". <reason>".
void WriteWaveformFileAtomically(const std::string& path, const std::string& bytes);

}  // namespace korvane
