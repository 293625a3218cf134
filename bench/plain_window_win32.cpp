// SPDX-License-Identifier: MIT
// korvane-bench-plain-window: the reference of the Windows measures (bench/run-wine), a window
// made with the system's calls alone: the program's client size, one label, no model and no
// port of its own. "plain-window CAPTION" shows it until it is closed; "plain-window CAPTION
// PAUSES" first runs PAUSES pacing pauses of 10001 passes of event processing, as the
// program's pause makes them, and prints the median time of one in milliseconds;
// "plain-window CAPTION COMn" holds that port open meanwhile with a wait for received
// characters pending, as a program that does not poll does, so that what the port costs
// under wine is on both sides of a comparison.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// One pass: whatever is pending is dispatched.
void Pass() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW type{};
  type.cbSize = sizeof type;
  type.lpfnWndProc = Proc;
  type.hInstance = instance;
  type.hCursor = LoadCursor(nullptr, IDC_ARROW);
  type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  type.lpszClassName = L"PlainWindow";
  RegisterClassExW(&type);
  RECT size{0, 0, 545, 375};
  AdjustWindowRect(&size, WS_OVERLAPPEDWINDOW, FALSE);
  const HWND window = CreateWindowExA(0, "PlainWindow", argv[1], WS_OVERLAPPEDWINDOW, 424, 313,
                                      size.right - size.left, size.bottom - size.top, nullptr,
                                      nullptr, instance, nullptr);
  CreateWindowExW(0, L"STATIC", L"Plain window", WS_CHILD | WS_VISIBLE, 8, 8, 200, 20, window,
                  nullptr, instance, nullptr);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  HANDLE port = INVALID_HANDLE_VALUE;
  OVERLAPPED wait{};
  DWORD events = 0;
  if (argc > 2 && argv[2][0] == 'C') {
    const std::string device = std::string("\\\\.\\") + argv[2];
    port = CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                       FILE_FLAG_OVERLAPPED, nullptr);
    if (port == INVALID_HANDLE_VALUE) return 1;
    wait.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetCommMask(port, EV_RXCHAR);
    WaitCommEvent(port, &events, &wait);
  } else if (argc > 2) {
    std::vector<double> pauses;
    for (int i = 0, n = std::atoi(argv[2]); i < n; ++i) {
      const auto start = std::chrono::steady_clock::now();
      for (int pass = 0; pass < 10001; ++pass) Pass();
      pauses.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count());
    }
    std::sort(pauses.begin(), pauses.end());
    std::printf("%.1f\n", pauses[pauses.size() / 2]);
    std::fflush(stdout);
  }
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  if (port != INVALID_HANDLE_VALUE) CloseHandle(port);
  return 0;
}
