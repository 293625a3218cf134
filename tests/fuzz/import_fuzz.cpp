// SPDX-License-Identifier: MIT
// Any bytes as a file to import, with options taken from the first byte: the import either
// gives a list of values from 0 to 4095 (as many as asked for when resampling) or refuses
// with its own error, never anything else.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "waveform/waveform_import.h"
#include "waveform/waveform_values.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "import: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t choice = data[0];
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  korvane::ImportOptions options;
  options.column = choice & 3;
  constexpr char kSeparators[] = {0, ',', ';', '\t', ' '};
  if (const char separator = kSeparators[(choice >> 2) % 5]) options.separator = separator;
  if (choice & 0x20) {
    options.from = -1;
    options.to = 1;
  }
  if (choice & 0x40) options.items = 1 + (choice & 0x1F) * 37;
  try {
    const auto samples = korvane::ImportWaveform(text, options);
    if (samples.empty()) Fail("an empty list without an error");
    if (options.items && samples.size() != static_cast<std::size_t>(*options.items))
      Fail("resampled to another count");
    for (const int sample : samples)
      if (sample < 0 || sample > 4095) Fail("a value outside 0..4095");
  } catch (const korvane::EWaveformError&) {
  }
  return 0;
}
