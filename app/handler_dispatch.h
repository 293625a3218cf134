// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>

#include "app/app_services.h"

namespace korvane {

// Runs one event handler; an error it lets pass ends it and is shown in the error box, and
// the program goes on.
void RunHandler(AppServices& app, const std::function<void()>& handler);

// The error box's text for a message: a "." is appended when the last character sorts
// after "." in byte order.
std::string ErrorBoxText(const std::string& message);

// The executable's file name up to its first ".", every letter after the first in lower
// case: "/opt/KORVANE.bin" gives "Korvane".
std::string ApplicationTitle(const std::string& executablePath);

}  // namespace korvane
