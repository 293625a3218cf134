// SPDX-License-Identifier: MIT
#pragma once

#include <QMainWindow>
#include <map>
#include <memory>
#include <string>

namespace korvane::bench {

// The references for start-up, memory and the idle pass, built with plain Qt and nothing of
// the program: a window of the program's size with one label, and a window with the same
// kinds and count of widgets as the program's window, on the same pages, in the same fonts.
std::unique_ptr<QMainWindow> MakeLabelWindow();
std::unique_ptr<QMainWindow> MakePlainWindow();

// How many widgets of each Qt class a window holds, itself included; a class of the program
// counts as the Qt class it derives from.
std::map<std::string, int> WidgetKinds(const QWidget& window);

}  // namespace korvane::bench
