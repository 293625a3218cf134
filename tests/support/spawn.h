// SPDX-License-Identifier: MIT
#pragma once

#include <spawn.h>
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

// Starts the executable with the arguments, the file actions, the attributes when given and
// this process's environment; the child's id, or -1 when it could not be started.
pid_t Spawn(const std::string& executable, const std::vector<std::string>& arguments,
            const posix_spawn_file_actions_t& actions,
            const posix_spawnattr_t* attributes = nullptr);

// Waits for the child to end: its exit status as a shell shows it (128 + the signal that
// ended it), or nothing past the limit, the child still running.
std::optional<int> WaitForExit(pid_t pid, std::chrono::milliseconds limit);

}  // namespace korvane
