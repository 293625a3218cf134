// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

namespace korvane {

class TForm1;

// The program, defined by the window's binding (ui/ with Qt, win32/ on Windows): the
// application, the window model and its window; returns when the window has been closed, no
// handler runs any more and everything has been released. With Qt, SIGTERM, SIGINT and
// SIGHUP close the window as the user does, so the port is closed and its lock file removed,
// and then end the program by that signal. shown, when given, runs once the window is up (a
// test's probe opens the port through it).
int RunProgram(int argc, char** argv, const std::function<void(TForm1&)>& shown = {});

}  // namespace korvane
