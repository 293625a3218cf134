// SPDX-License-Identifier: MIT
#include "cli/serve/board_worker.h"

#include <asio/post.hpp>

#include "link/command_line.h"
#include "link/protocol.h"
#include "session/exit_codes.h"
#include "settings/frequency_range.h"

namespace korvane::cli {

// Does all the work with the board on one thread. Queue and Stop only post to the event loop, and
// Run then takes turns: a sweep point that is due, then one job. A job may block in Upload, and
// jobs arriving meanwhile stay in jobs_ until it returns. Replies, sweep ends and idle callbacks
// are posted to the network's io_context, so their receivers run there and not here.
BoardWorker::BoardWorker(EventLoop& loop, BoardLink& board, asio::io_context& network,
                         std::chrono::duration<double> verdictTimeout)
    : loop_(loop), board_(board), network_(network), verdictTimeout_(verdictTimeout) {
  board_.OnReply = [this](const std::string& line) {
    if (awaitingVerdict_ && verdict_ == Verdict::None) verdict_ = VerdictOf(line);
    ToNetwork([this, line] {
      if (OnReply) OnReply(line);
    });
  };
}

void BoardWorker::Queue(Job job) {
  // The task only queues: a job never runs inside another's wait, so lines never mix.
  loop_.PostToUiThread([this, job = std::move(job)]() mutable { jobs_.push_back(std::move(job)); });
}

void BoardWorker::Stop() {
  loop_.PostToUiThread([this] { stop_ = true; });
}

void BoardWorker::Run() {
  try {
    for (;;) {
      // Without a sweep there is no deadline, so only Stop or a new job ends the wait.
      const Clock::time_point due = sweep_ ? sweep_->Due() : Clock::time_point::max();
      board_.Wait(due, [this] { return stop_ || !jobs_.empty(); });
      if (stop_) return;
      // A point that is due goes first, then one job: neither starves the other.
      if (sweep_ && Clock::now() >= sweep_->Due()) SendSweepPoint();
      if (!jobs_.empty()) {
        const Job job = std::move(jobs_.front());
        jobs_.pop_front();
        job(*this);
      }
    }
  } catch (const Failure& failure) {
    // Only a port failure clears the flag; an interrupt leaves the port reported as writable.
    if (failure.Code() == kPortFailed) writable_ = false;
    throw;
  }
}

void BoardWorker::SendLine(const std::string& line) {
  board_.Send(line);
}

Verdict BoardWorker::Upload(const std::vector<std::string>& lines) {
  verdict_ = Verdict::None;
  awaitingVerdict_ = false;
  for (const std::string& line : lines) {
    // A verdict before the verify line is a stale one, not this upload's.
    if (line == protocol::kUserWaveVerify) awaitingVerdict_ = true;
    board_.Send(line);
  }
  // When the time runs out first, verdict_ is still None and that is what the caller gets.
  board_.Wait(Clock::now() + std::chrono::duration_cast<Clock::duration>(verdictTimeout_),
              [this] { return verdict_ != Verdict::None; });
  awaitingVerdict_ = false;
  return verdict_;
}

void BoardWorker::StartSweep(std::vector<double> points, std::chrono::duration<double> dwell,
                             std::uint64_t id) {
  // SendSweepPoint reads a point before it checks for the end, so an empty sweep must not be
  // stored.
  if (points.empty()) return;
  // Due counts from this start, so delays do not add up: with a dwell of 0.1 s the points are due
  // at 0, 0.1 and 0.2 s.
  sweep_ = Sweep{std::move(points), 0, Clock::now(),
                 std::chrono::duration_cast<Clock::duration>(dwell), id};
}

void BoardWorker::AbortSweep() {
  if (!sweep_) return;
  sweep_.reset();
  EndSweep();
}

void BoardWorker::WhenIdle(std::function<void()> done) {
  if (sweep_)
    idleWaiters_.push_back(std::move(done));
  else
    ToNetwork(std::move(done));
}

void BoardWorker::ToNetwork(std::function<void()> task) {
  asio::post(network_, std::move(task));
}

void BoardWorker::SendSweepPoint() {
  Sweep& sweep = *sweep_;
  const double point = sweep.points[sweep.next++];
  const std::uint64_t id = sweep.id;
  // This destroys what sweep refers to, which is why point and id were copied before.
  if (sweep.next == sweep.points.size()) sweep_.reset();
  board_.Send(FrequencyLine(LimitedFrequency(point)));
  if (sweep_) return;
  // The last point's pause has passed: the sweep is over.
  ToNetwork([this, id] {
    if (OnSweepEnd) OnSweepEnd(id);
  });
  // Posted after OnSweepEnd, so the server hears of the end before the idle callbacks are queued.
  EndSweep();
}

void BoardWorker::EndSweep() {
  for (auto& done : idleWaiters_) ToNetwork(std::move(done));
  idleWaiters_.clear();
}

}  // namespace korvane::cli
