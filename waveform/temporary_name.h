// SPDX-License-Identifier: MIT
#pragma once

#include <random>
#include <string>

namespace korvane {

// Offers tryCreate up to 100 random names of a hidden temporary file in folder until it
// says it is done (the file made, or a failure other than a name already taken), so two
// saves into one folder never meet. False when every name offered was taken.
template <class TryCreate>
bool WithFreshTemporaryName(const std::string& folder, char separator, TryCreate tryCreate) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt)
    if (tryCreate(folder + separator + ".waveform-" + std::to_string(random()) + ".tmp"))
      return true;
  return false;
}

}  // namespace korvane
