// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

namespace korvane {

class TForm1;

// The program: the application object, the window model and its Qt window; returns when
// the window has been closed, no handler runs any more and everything has been released.
// SIGTERM, SIGINT and SIGHUP close the window as the user does, so the port is closed and
// its lock file removed, and then end the program by that signal. shown, when given, runs
// once the window is up (a test's probe opens the port through it).
int RunProgram(int argc, char** argv, const std::function<void(TForm1&)>& shown = {});

}  // namespace korvane
