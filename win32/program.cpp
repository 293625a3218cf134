// SPDX-License-Identifier: MIT
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include "app/main_form.h"
#include "app/program.h"
#include "win32/main_window.h"
#include "win32/win32_services.h"

namespace korvane {

int RunProgram(int, char**, const std::function<void(TForm1&)>& shown) {
  // The program takes no arguments.
  INITCOMMONCONTROLSEX classes{};
  classes.dwSize = sizeof classes;
  classes.dwICC = ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES;
  InitCommonControlsEx(&classes);
  // The accessibility tools reach the controls through COM; the file dialogs use it too.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  win32::Win32Services services(instance);
  TForm1 form(services);
  win32::MainWindow window(form, instance);
  services.SetOwner(window.Handle());
  form.RaiseCreate();
  window.Show();
  if (shown) shown(form);
  // Closing during a pacing pause lets that handler run to its end first: the main loop
  // sees the window's end only when the stack has unwound back to it.
  const int status = services.Run(window.Handle());
  if (SUCCEEDED(com)) CoUninitialize();
  return status;
}

}  // namespace korvane
