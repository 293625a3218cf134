// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <memory>

namespace korvane {

// Makes the program's QApplication. When the toolkit can open no display, that is one line
// on standard error that says so and how to run the program instead, and the process ends
// with status 1, where the toolkit itself would print its plugin report and abort.
std::unique_ptr<QApplication> MakeApplication(int& argc, char** argv);

// The line printed then.
QByteArray NoDisplayMessage();

}  // namespace korvane
