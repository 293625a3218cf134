// SPDX-License-Identifier: MIT
#include "session/event_loop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <stdexcept>

#include "base/system_io_posix.h"

namespace korvane {

namespace {

// Runs posted tasks on the thread that waits, which sleeps in ppoll on two pipes: PostToUiThread
// writes one, the signal handler the other. Each turn of the wait empties the task pipe, runs the
// queue, then asks for a stop signal, done() and the deadline. The stop signal is process-wide and
// never reset here, so once it is set every later wait runs its pending tasks and returns.
volatile sig_atomic_t stopSignal = 0;
int signalPipe[2] = {-1, -1};
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

void OnStopSignal(int signal) {
  if (stopSignal == 0) stopSignal = signal;
  // The interrupted code may be about to read errno, which write can change.
  const int saved = errno;
  const char byte = 1;
  // A signal landing between Wait's check and ppoll still ends the sleep, since this byte stays in
  // the pipe.
  [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
  errno = saved;
}

void Drain(int fd) {
  char buffer[64];
  // Ends on an empty pipe only because the read end is non-blocking.
  while (::read(fd, buffer, sizeof buffer) > 0) {
  }
}

}  // namespace

// A pipe: PostToUiThread writes a byte, a wait polls the read end.
struct EventLoop::WakeUp {
  int pipe[2] = {-1, -1};
};

EventLoop::EventLoop() : wakeUp_(std::make_unique<WakeUp>()) {
  if (pipe2(wakeUp_->pipe, O_CLOEXEC | O_NONBLOCK) != 0 ||
      pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
    throw std::runtime_error("cannot make the event loop's pipes");
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (const int stop : kStopSignals) sigaction(stop, &action, nullptr);
}

EventLoop::~EventLoop() {
  // The handlers go first, as they write to a pipe closed below.
  for (const int stop : kStopSignals) signal(stop, SIG_DFL);
  for (const int fd : {wakeUp_->pipe[0], wakeUp_->pipe[1], signalPipe[0], signalPipe[1]})
    ::close(fd);
  signalPipe[0] = signalPipe[1] = -1;
}

void EventLoop::ProcessMessages() {
  // Drained before the tasks run: a task posted in between leaves its byte, so the next poll
  // returns at once.
  Drain(wakeUp_->pipe[0]);
  tasks_.RunPending();
}

void EventLoop::PostToUiThread(std::function<void()> task) {
  tasks_.Post(std::move(task));
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(wakeUp_->pipe[1], &byte, 1);
}

std::optional<std::string> EventLoop::ReadInput() {
  char buffer[4096];
  const ssize_t n = RetryInterrupted([&] { return ::read(STDIN_FILENO, buffer, sizeof buffer); });
  if (n <= 0) return std::nullopt;
  return std::string(buffer, static_cast<size_t>(n));
}

bool EventLoop::Interrupted() const {
  return stopSignal != 0;
}

int EventLoop::StopSignal() const {
  return stopSignal;
}

bool EventLoop::Wait(bool forInput, Clock::time_point deadline, const std::function<bool()>& done) {
  // Whatever done() asks changes with a posted task, which wakes the poll: no time-out of its
  // own, so an idle program sleeps until something happens.
  constexpr auto kLongestSleep = std::chrono::milliseconds(std::numeric_limits<int>::max());
  for (;;) {
    ProcessMessages();
    if (stopSignal != 0 || (done && done())) return false;
    // To the nanosecond: a deadline met to the millisecond only would let a schedule slip.
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    const auto sleep = std::min<std::chrono::nanoseconds>(left, kLongestSleep);
    // 1.5 s left gives 1 s and 500000000 ns.
    const timespec timeout = {static_cast<time_t>(sleep.count() / 1000000000),
                              static_cast<long>(sleep.count() % 1000000000)};
    pollfd fds[3] = {
        {wakeUp_->pipe[0], POLLIN, 0}, {signalPipe[0], POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    const nfds_t count = forInput ? 3 : 2;
    const int ready = ppoll(fds, count, &timeout, nullptr);
    // EINTR goes round again, where stopSignal is checked.
    if (ready < 0 && errno != EINTR) return false;
    // Any event counts, so a hang-up also reports the input's end.
    if (ready > 0 && forInput && fds[2].revents != 0) {
      ProcessMessages();
      return true;
    }
  }
}

}  // namespace korvane
