// SPDX-License-Identifier: MIT
#include "waveform/upload_sequence.h"

#include "link/protocol.h"

namespace korvane {

// Builds the whole upload exchange up front, with each sample sent twice: once as data, then again
// for verifying. Three samples make 10 lines, and the verify-data positions carry on at 3, 4 and
// 5.
std::vector<UploadStep> UploadSequence(int32_t bits, const std::vector<std::string>& samples) {
  const int n = static_cast<int>(samples.size());
  std::vector<UploadStep> steps;
  steps.reserve(2 * samples.size() + 4);
  steps.push_back({protocol::kUserWaveWidth + std::to_string(bits), -1});
  steps.push_back({protocol::kUserWaveStart, -1});
  for (int i = 0; i < n; ++i) steps.push_back({protocol::kData + samples[i], i});
  steps.push_back({protocol::kUserWaveVerify, -1});
  for (int i = 0; i < n; ++i) steps.push_back({protocol::kVerifyData + samples[i], n + i});
  steps.push_back({protocol::kUserWaveStop, -1});
  return steps;
}

}  // namespace korvane
