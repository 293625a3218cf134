// SPDX-License-Identifier: MIT
#pragma once

#include <asio/io_context.hpp>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "link/reply_lines.h"
#include "session/board_link.h"
#include "session/event_loop.h"

namespace korvane::cli {

// The board's side of the SCPI server, on the thread of the event loop: runs the jobs the
// clients queue, one after another in the order they came, and the points of a sweep
// between them. What a job hands back, and every reply line, goes to the network thread.
class BoardWorker {
 public:
  // A piece of work on the board's thread; it may send lines and wait.
  using Job = std::function<void(BoardWorker&)>;

  BoardWorker(EventLoop& loop, BoardLink& board, asio::io_context& network,
              std::chrono::duration<double> verdictTimeout);

  // Thread-safe: queues the job after every job queued before.
  void Queue(Job job);
  // Thread-safe: lets Run return once the job running now has ended.
  void Stop();
  // Runs jobs and sweeps until Stop. Throws Failure (kInterrupted) on SIGINT or SIGTERM and
  // Failure (kPortFailed) as soon as the board goes away or a write fails.
  void Run();

  // Each reply line of the board, on the network thread.
  std::function<void(const std::string& line)> OnReply;
  // A sweep has run to its end, on the network thread, with the id StartSweep was given.
  std::function<void(std::uint64_t id)> OnSweepEnd;
  // Whether the port is open and takes writes; read from any thread.
  bool Writable() const { return writable_; }

  // What jobs do, on the board's thread.
  void SendLine(const std::string& line);
  // The lines of an upload, then the wait for a verdict that comes after its verify line.
  Verdict Upload(const std::vector<std::string>& lines);
  // The points go out from now on, one each dwell (the pause at least), in place of a
  // running sweep.
  void StartSweep(std::vector<double> points, std::chrono::duration<double> dwell,
                  std::uint64_t id);
  void AbortSweep();
  // done runs on the network thread once no sweep runs.
  void WhenIdle(std::function<void()> done);
  // Runs task on the network thread.
  void ToNetwork(std::function<void()> task);

 private:
  struct Sweep {
    std::vector<double> points;
    std::size_t next = 0;
    Clock::time_point start;
    Clock::duration dwell;
    std::uint64_t id = 0;
    Clock::time_point Due() const { return start + dwell * static_cast<long>(next); }
  };
  void SendSweepPoint();
  void EndSweep();

  EventLoop& loop_;
  BoardLink& board_;
  asio::io_context& network_;
  std::chrono::duration<double> verdictTimeout_;
  // Only touched on the board's thread.
  std::deque<Job> jobs_;
  std::optional<Sweep> sweep_;
  std::vector<std::function<void()>> idleWaiters_;
  bool stop_ = false;
  bool awaitingVerdict_ = false;
  Verdict verdict_ = Verdict::None;
  std::atomic<bool> writable_{true};
};

}  // namespace korvane::cli
