// SPDX-License-Identifier: MIT
#pragma once

#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace korvane {

// Starts the executable with the arguments, the file actions, the attributes when given and
// this process's environment; the child's id, or -1 when it could not be started.
pid_t Spawn(const std::string& executable, const std::vector<std::string>& arguments,
            const posix_spawn_file_actions_t& actions,
            const posix_spawnattr_t* attributes = nullptr);

}  // namespace korvane
