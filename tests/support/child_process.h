// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>

namespace korvane {

// Runs work in a forked child process and returns the text it returned; "the child failed"
// is appended when the child did not exit normally (a signal ended it, for example).
std::string InChildProcess(const std::function<std::string()>& work);

// Gives up root for the rest of the process: becomes the user nobody (65534). Does nothing
// for another user. False when the change failed.
bool DropRoot();

}  // namespace korvane
