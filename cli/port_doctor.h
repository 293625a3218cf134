// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace korvane::cli {

// Why the port named port, leading to the device path, could not be opened with the
// system's error number error, and what to do: one line without a final full stop.
std::string OpenFailureReason(const std::string& port, const std::string& path, int error);

}  // namespace korvane::cli
