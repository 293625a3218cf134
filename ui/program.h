// SPDX-License-Identifier: MIT
#pragma once

namespace korvane {

// The program: the application object, the window model and its Qt window; returns when
// the window has been closed, no handler runs any more and everything has been released.
int RunProgram(int argc, char** argv);

}  // namespace korvane
