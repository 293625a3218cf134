// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace korvane {

// Points XDG_RUNTIME_DIR of this process, and of every board it starts, at a directory made
// for this run alone (mode 0700, removed at exit), so that boards registered by runs side by
// side never meet. The first call makes it; every call returns its path.
const std::string& PrivateRuntimeDir();

}  // namespace korvane
