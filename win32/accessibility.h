// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <oleacc.h>

#include <functional>
#include <string>

namespace korvane::win32 {

// What the accessibility tools learn of a control beyond what the system tells of it: its
// name, and for a control that shows a state (the LED) that state as its value and as
// "checked".
struct AccessibleFacts {
  std::wstring name;
  std::function<bool()> checked;        // empty: the system's state
  std::function<std::wstring()> value;  // empty: the system's value
};

// Answers the accessibility tools' questions about hwnd (WM_GETOBJECT) with those facts and
// everything else as the system answers them, for as long as the window lives.
void GiveAccessibleFacts(HWND hwnd, AccessibleFacts facts);

// The object that WM_GETOBJECT hands the accessibility tools for hwnd (one reference, for
// the caller to release), before the system carries it to their process; nullptr for a
// window without facts.
IAccessible* AccessibleObjectOf(HWND hwnd);

// Tells the accessibility tools that the state and value of hwnd changed.
void AccessibleStateChanged(HWND hwnd);

}  // namespace korvane::win32
