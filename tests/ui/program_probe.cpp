// SPDX-License-Identifier: MIT
// The program as a user starts it, which opens COM20 once its window is up as a click on
// "open" does, and prints "open" once the port is.
#include <cstdio>

#include "app/main_form.h"
#include "app/program.h"
#include "base/system_io.h"

int main(int argc, char** argv) {
  korvane::IgnoreFileSizeSignal();
  return korvane::RunProgram(argc, argv, [](korvane::TForm1& form) {
    form.CB_ComPort.UserPick(19);
    form.BtnOpen.UserClick();
    std::puts(form.LED_Comport.Checked() ? "open" : "closed");
    std::fflush(stdout);
  });
}
