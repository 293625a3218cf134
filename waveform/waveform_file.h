#pragma once

#include <cstddef>
#include <string>

namespace korvane {

// The largest waveform file a load takes; a valid one is under 25 KiB.
inline constexpr std::size_t kMaxWaveformFileSize = std::size_t{1} << 20;

// The whole file, byte for byte. Throws EFileError ("Cannot open file "<path>". <reason>")
// when it cannot be opened or read, and Exception ("Text exceeds memo capacity") when it
// holds more than kMaxWaveformFileSize bytes.
std::string ReadWaveformFile(const std::string& path);

// Replaces the file at path with bytes, or leaves it as it was: the bytes go to a temporary
// file in the same folder, are flushed to disk and then renamed over the target. On failure
// the temporary file is removed and EFileError says "Cannot create file "<path>". <reason>"
// or "Cannot write file "<path>". <reason>".
void WriteWaveformFileAtomically(const std::string& path, const std::string& bytes);

}  // namespace korvane
