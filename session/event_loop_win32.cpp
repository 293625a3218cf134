// SPDX-License-Identifier: MIT
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <stdexcept>

#include "session/event_loop.h"

namespace korvane {

namespace {

// Set by Ctrl+C, Ctrl+Break or the console's close, which Windows reports on a thread of
// its own; the event ends every wait.
std::atomic<bool> interrupted{false};
HANDLE interruptEvent = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD) {
  interrupted = true;
  SetEvent(interruptEvent);
  return TRUE;
}

// Whether standard input has bytes, or its end, to read now.
bool InputWaits(HANDLE input) {
  switch (GetFileType(input)) {
    case FILE_TYPE_PIPE: {
      DWORD available = 0;
      return !PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr) || available > 0;
    }
    case FILE_TYPE_CHAR:
      return WaitForSingleObject(input, 0) == WAIT_OBJECT_0;
    default:  // a file, or nothing: a read does not wait
      return true;
  }
}

}  // namespace

// An auto-reset event: PostToUiThread sets it, a wait waits for it.
struct EventLoop::WakeUp {
  HANDLE event = nullptr;
};

EventLoop::EventLoop() : wakeUp_(std::make_unique<WakeUp>()) {
  wakeUp_->event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  interruptEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (wakeUp_->event == nullptr || interruptEvent == nullptr)
    throw std::runtime_error("cannot make the event loop's events");
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

EventLoop::~EventLoop() {
  SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
  CloseHandle(wakeUp_->event);
  CloseHandle(interruptEvent);
  interruptEvent = nullptr;
}

void EventLoop::ProcessMessages() {
  tasks_.RunPending();
}

void EventLoop::PostToUiThread(std::function<void()> task) {
  tasks_.Post(std::move(task));
  SetEvent(wakeUp_->event);
}

std::optional<std::string> EventLoop::ReadInput() {
  char buffer[4096];
  DWORD n = 0;
  if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &n, nullptr) || n == 0)
    return std::nullopt;
  return std::string(buffer, n);
}

bool EventLoop::Interrupted() const {
  return interrupted;
}

int EventLoop::StopSignal() const {
  return interrupted ? SIGINT : 0;
}

bool EventLoop::Wait(bool forInput, Clock::time_point deadline, const std::function<bool()>& done) {
  // Pipes cannot be waited for with the events: standard input is looked at every 10 ms.
  const auto longestSleep = std::chrono::milliseconds(forInput ? 10 : 100);
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  for (;;) {
    ProcessMessages();
    if (interrupted || (done && done())) return false;
    if (forInput && InputWaits(input)) {
      ProcessMessages();
      return true;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    const HANDLE events[2] = {wakeUp_->event, interruptEvent};
    WaitForMultipleObjects(2, events, FALSE,
                           static_cast<DWORD>(std::min(left, longestSleep).count()));
  }
}

}  // namespace korvane
