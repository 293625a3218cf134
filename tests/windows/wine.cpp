// SPDX-License-Identifier: MIT
#include "tests/windows/wine.h"

#include <windows.h>

namespace korvane {

// Looks up wine_get_version in the loaded ntdll, an export that wine adds and Windows lacks.
bool RunningUnderWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace korvane
