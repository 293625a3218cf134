// SPDX-License-Identifier: MIT
// korvane-window-driver: drives another program's window from outside, as a user does. It
// finds the window by its caption and a control by its place (left and top in its parent's
// client area, at 96 DPI), acts with SendInput (clicks, Unicode keys, Enter) and reads with
// messages; those of the common controls (tabs, status bar) go through memory in the
// program's process, as such messages only carry pointers that the program can read.
//
// One command a line on standard input, one answer a line on standard output: "ok[ VALUE]"
// or "error WHAT". VALUE escapes backslash, CR, LF and "|" (between list items) as \\ \r \n \|.
//   window CAPTION MS          waits for a visible top-level window with that caption
//   page CAPTION               clicks the tab with that caption
//   click X Y [DX DY]          clicks the control at X Y (at DX DY inside it; else its centre)
//   type X Y TEXT              clicks the control, selects all its text, types TEXT (\n: Enter)
//   text X Y                   the control's text
//   items X Y                  a list box's items
//   enabled X Y                1 or 0
//   status N                   the text of status panel N (from 0)
//   pixel X Y DX DY            the colour RRGGBB at DX DY inside the control, from the screen
//   box MS                     waits for a message box of the program, answers "CAPTION|TEXT|
//                              ICON" (ICON 1 when it shows one), and presses Enter on it
//   nobox MS                   ok once MS have passed without a message box of the program
//   close MS                   asks the window to close; answers the program's exit code
#include <windows.h>

#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::wstring Widen(const std::string& text) {
  std::wstring wide(
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0),
      L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                      static_cast<int>(wide.size()));
  return wide;
}

std::string Narrow(const std::wstring& text) {
  std::string narrow(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr),
                     '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(),
                      static_cast<int>(narrow.size()), nullptr, nullptr);
  return narrow;
}

std::string Escape(const std::wstring& text) {
  std::string out;
  for (char c : Narrow(text)) {
    if (c == '\\' || c == '|')
      out += '\\', out += c;
    else if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

// Polls CONDITION until it holds or MS have passed.
template <typename Condition>
bool WaitFor(int ms, Condition condition) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (true) {
    if (condition()) return true;
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// A block of memory in the program's process that a message can point to.
class RemoteMemory {
 public:
  RemoteMemory(DWORD pid, size_t size)
      : process_(
            OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid)) {
    if (!process_) throw Failure("cannot open the program's process");
    at_ = static_cast<char*>(
        VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (!at_) throw Failure("no memory in the program's process");
  }
  ~RemoteMemory() {
    VirtualFreeEx(process_, at_, 0, MEM_RELEASE);
    CloseHandle(process_);
  }
  RemoteMemory(const RemoteMemory&) = delete;
  RemoteMemory& operator=(const RemoteMemory&) = delete;

  char* At(size_t offset) const { return at_ + offset; }
  void Write(size_t offset, const void* bytes, size_t size) {
    WriteProcessMemory(process_, at_ + offset, bytes, size, nullptr);
  }
  void Read(size_t offset, void* bytes, size_t size) const {
    ReadProcessMemory(process_, at_ + offset, bytes, size, nullptr);
  }

 private:
  HANDLE process_;
  char* at_ = nullptr;
};

class Driver {
 public:
  std::string Run(const std::string& line) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    const auto rest = [&] {
      std::string text;
      std::getline(in >> std::ws, text);
      return text;
    };
    if (command == "window") {
      int ms = 0;
      std::string caption = rest();
      const size_t blank = caption.find_last_of(' ');
      ms = std::stoi(caption.substr(blank + 1));
      caption.resize(blank);
      return Window(Widen(caption), ms);
    }
    if (command == "status") {
      int panel = 0;
      in >> panel;
      return "ok " + Escape(StatusText(panel));
    }
    if (command == "page") return Page(Widen(rest()));
    if (command == "box" || command == "nobox") {
      int ms = 0;
      in >> ms;
      return command == "box" ? Box(ms) : NoBox(ms);
    }
    if (command == "close") {
      int ms = 0;
      in >> ms;
      return Close(ms);
    }
    int x = 0, y = 0;
    in >> x >> y;
    const HWND control = ControlAt(x, y);
    if (command == "click") {
      int dx = -1, dy = -1;
      in >> dx >> dy;
      Click(control, dx, dy);
      return "ok";
    }
    if (command == "type") {
      Click(control, -1, -1);
      Keys({VK_CONTROL, VK_END}, 0);
      Keys({VK_CONTROL, VK_SHIFT, VK_HOME}, 0);
      Type(rest());
      return "ok";
    }
    if (command == "text") return "ok " + Escape(TextOf(control));
    if (command == "items") return "ok " + Items(control);
    if (command == "enabled") return IsWindowEnabled(control) ? "ok 1" : "ok 0";
    if (command == "pixel") {
      int dx = 0, dy = 0;
      in >> dx >> dy;
      return "ok " + Pixel(control, dx, dy);
    }
    throw Failure("unknown command " + command);
  }

 private:
  std::string Window(const std::wstring& caption, int ms) {
    if (!WaitFor(ms, [&] {
          window_ = FindWindowW(nullptr, caption.c_str());
          return window_ && IsWindowVisible(window_);
        }))
      throw Failure("no window \"" + Narrow(caption) + "\"");
    GetWindowThreadProcessId(window_, &pid_);
    return "ok";
  }

  HWND Top() const {
    if (!window_) throw Failure("no window yet");
    return window_;
  }

  // The visible control whose top-left corner in its parent is nearest X Y, within 2 pixels.
  HWND ControlAt(int x, int y) const {
    struct Search {
      int x, y;
      HWND best = nullptr;
      int distance = 5;
    } search{x, y};
    EnumChildWindows(
        Top(),
        [](HWND child, LPARAM data) -> BOOL {
          auto& s = *reinterpret_cast<Search*>(data);
          if (!IsWindowVisible(child)) return TRUE;
          RECT place;
          GetWindowRect(child, &place);
          MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&place), 2);
          const int distance = std::abs(place.left - s.x) + std::abs(place.top - s.y);
          if (distance < s.distance) s.best = child, s.distance = distance;
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (!search.best) throw Failure("no control at " + std::to_string(x) + " " + std::to_string(y));
    return search.best;
  }

  void Foreground(HWND window) const {
    SetForegroundWindow(window);
    WaitFor(1000, [&] { return GetForegroundWindow() == window; });
  }

  static void Send(std::vector<INPUT> inputs) {
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  }

  // A click at DX DY inside the window (its centre when DX is negative).
  void Click(HWND control, int dx, int dy) const {
    Foreground(Top());
    RECT place;
    GetWindowRect(control, &place);
    const int x = dx < 0 ? (place.left + place.right) / 2 : place.left + dx;
    const int y = dy < 0 ? (place.top + place.bottom) / 2 : place.top + dy;
    INPUT move{};
    move.type = INPUT_MOUSE;
    move.mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    move.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    INPUT down = move, up = move;
    down.mi.dwFlags |= MOUSEEVENTF_LEFTDOWN;
    up.mi.dwFlags |= MOUSEEVENTF_LEFTUP;
    Send({move, down, up});
  }

  // Presses the keys in order and lets them go in the opposite order.
  static void Keys(const std::vector<WORD>& keys, DWORD flags) {
    std::vector<INPUT> inputs;
    for (WORD key : keys) {
      INPUT input{};
      input.type = INPUT_KEYBOARD;
      input.ki.wVk = key;
      input.ki.dwFlags = flags;
      inputs.push_back(input);
    }
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
      INPUT input{};
      input.type = INPUT_KEYBOARD;
      input.ki.wVk = *it;
      input.ki.dwFlags = flags | KEYEVENTF_KEYUP;
      inputs.push_back(input);
    }
    Send(inputs);
  }

  static void Type(const std::string& text) {
    const std::wstring wide = Widen(text);
    for (size_t i = 0; i < wide.size(); ++i) {
      if (wide[i] == L'\\' && i + 1 < wide.size() && wide[i + 1] == L'n') {
        Keys({VK_RETURN}, 0);
        ++i;
        continue;
      }
      INPUT down{};
      down.type = INPUT_KEYBOARD;
      down.ki.wScan = wide[i];
      down.ki.dwFlags = KEYEVENTF_UNICODE;
      INPUT up = down;
      up.ki.dwFlags |= KEYEVENTF_KEYUP;
      Send({down, up});
    }
  }

  // WM_GETTEXT itself: GetWindowText does not ask another process's window.
  static std::wstring TextOf(HWND window) {
    std::wstring text(static_cast<size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
    text.resize(static_cast<size_t>(
        SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return text;
  }

  static std::string Items(HWND list) {
    std::string items;
    const auto count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      std::wstring item(static_cast<size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)) + 1, L'\0');
      item.resize(static_cast<size_t>(
          SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(item.data()))));
      items += (i > 0 ? "|" : "") + Escape(item);
    }
    return items;
  }

  HWND ChildOfClass(const wchar_t* name) const {
    struct Search {
      const wchar_t* name;
      HWND found = nullptr;
    } search{name};
    EnumChildWindows(
        Top(),
        [](HWND child, LPARAM data) -> BOOL {
          auto& s = *reinterpret_cast<Search*>(data);
          wchar_t name[64];
          GetClassNameW(child, name, 64);
          if (lstrcmpiW(name, s.name) != 0) return TRUE;
          s.found = child;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (!search.found) throw Failure("no " + Narrow(name));
    return search.found;
  }

  std::wstring StatusText(int panel) const {
    const HWND bar = ChildOfClass(STATUSCLASSNAMEW);
    constexpr size_t kChars = 512;
    RemoteMemory memory(pid_, kChars * sizeof(wchar_t));
    const auto length = LOWORD(SendMessageW(bar, SB_GETTEXTLENGTHW, panel, 0));
    if (length >= kChars) throw Failure("panel text too long");
    SendMessageW(bar, SB_GETTEXTW, panel, reinterpret_cast<LPARAM>(memory.At(0)));
    std::wstring text(length, L'\0');
    memory.Read(0, text.data(), length * sizeof(wchar_t));
    // A leading tab centres a panel's text; it is not part of what the panel shows.
    if (!text.empty() && text.front() == L'\t') text.erase(0, 1);
    return text;
  }

  std::string Page(const std::wstring& caption) const {
    const HWND tabs = ChildOfClass(WC_TABCONTROLW);
    constexpr size_t kChars = 128;
    RemoteMemory memory(pid_, sizeof(TCITEMW) + sizeof(RECT) + kChars * sizeof(wchar_t));
    const size_t rectAt = sizeof(TCITEMW), textAt = rectAt + sizeof(RECT);
    const auto count = SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = reinterpret_cast<wchar_t*>(memory.At(textAt));
      item.cchTextMax = kChars;
      memory.Write(0, &item, sizeof item);
      SendMessageW(tabs, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(memory.At(0)));
      std::wstring text(kChars, L'\0');
      memory.Read(textAt, text.data(), kChars * sizeof(wchar_t));
      text.resize(text.find(L'\0'));
      if (text != caption) continue;
      SendMessageW(tabs, TCM_GETITEMRECT, i, reinterpret_cast<LPARAM>(memory.At(rectAt)));
      RECT tab;
      memory.Read(rectAt, &tab, sizeof tab);
      Click(tabs, (tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
      // The program shows the page while it handles the click that selects the tab.
      if (!WaitFor(5000, [&] { return SendMessageW(tabs, TCM_GETCURSEL, 0, 0) == i; }))
        throw Failure("the tab \"" + Narrow(caption) + "\" does not come to the front");
      return "ok";
    }
    throw Failure("no tab \"" + Narrow(caption) + "\"");
  }

  std::string Pixel(HWND control, int dx, int dy) const {
    RECT place;
    GetWindowRect(control, &place);
    const HDC screen = GetDC(nullptr);
    const COLORREF colour = GetPixel(screen, place.left + dx, place.top + dy);
    ReleaseDC(nullptr, screen);
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", GetRValue(colour), GetGValue(colour),
                  GetBValue(colour));
    return text;
  }

  // The program's visible message box (a dialog of the system's class), if any.
  HWND MessageBoxWindow() const {
    struct Search {
      DWORD pid;
      HWND found = nullptr;
    } search{pid_};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
          auto& s = *reinterpret_cast<Search*>(data);
          wchar_t name[16];
          DWORD pid = 0;
          GetWindowThreadProcessId(window, &pid);
          if (pid != s.pid || !IsWindowVisible(window) || !GetClassNameW(window, name, 16) ||
              lstrcmpW(name, L"#32770") != 0)
            return TRUE;
          s.found = window;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

  std::string Box(int ms) const {
    HWND box = nullptr;
    if (!WaitFor(ms, [&] { return (box = MessageBoxWindow()) != nullptr; }))
      throw Failure("no message box");
    // The box's text is its static control without an icon; the icon is a static of its own.
    std::wstring text;
    bool icon = false;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      wchar_t name[16];
      GetClassNameW(child, name, 16);
      if (lstrcmpiW(name, L"Static") != 0) continue;
      if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
        icon = icon || (IsWindowVisible(child) && SendMessageW(child, STM_GETICON, 0, 0) != 0);
      else
        text += TextOf(child);
    }
    const std::string answer =
        "ok " + Escape(TextOf(box)) + "|" + Escape(text) + "|" + (icon ? "1" : "0");
    Foreground(box);
    Keys({VK_RETURN}, 0);
    if (!WaitFor(5000, [&] { return !IsWindow(box) || !IsWindowVisible(box); }))
      throw Failure("the message box stays after Enter");
    return answer;
  }

  std::string NoBox(int ms) const {
    if (WaitFor(ms, [&] { return MessageBoxWindow() != nullptr; }))
      return "error a message box: " + Box(1000);
    return "ok";
  }

  std::string Close(int ms) {
    const HANDLE process =
        OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid_);
    if (!process) throw Failure("cannot open the program's process");
    PostMessageW(Top(), WM_CLOSE, 0, 0);
    DWORD code = STILL_ACTIVE;
    const bool ended = WaitForSingleObject(process, static_cast<DWORD>(ms)) == WAIT_OBJECT_0;
    GetExitCodeProcess(process, &code);
    CloseHandle(process);
    if (!ended)
      throw Failure(std::string("the program is still running, its window ") +
                    (IsWindow(window_) ? "still there" : "gone"));
    window_ = nullptr;
    return "ok " + std::to_string(code);
  }

  HWND window_ = nullptr;
  DWORD pid_ = 0;
};

}  // namespace

int main() {
  Driver driver;
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string answer;
    try {
      answer = driver.Run(line);
    } catch (const std::exception& e) {
      answer = std::string("error ") + e.what();
    }
    std::cout << answer << std::endl;
  }
}
