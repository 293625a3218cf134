// SPDX-License-Identifier: MIT
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/scpi/instrument.h"

namespace korvane::scpi {

// Records the lines, uploads and sweeps it is given. Its waits end at once, or, when
// deferred, when the test ends them.
class RecordingInstrument : public Instrument {
 public:
  // With more than one kind of call under test, sent keeps a single order: uploaded lines, sweep
  // markers and "<abort>" stand between the plain lines just as the calls came.
  void Send(const std::string& line) override { sent.push_back(line); }
  void Upload(std::vector<std::string> lines, std::function<void(Verdict)> done) override {
    sent.insert(sent.end(), lines.begin(), lines.end());
    // The lines are already in sent here, so a test with deferred set can look at them before it
    // gives the verdict through EndUpload.
    if (deferred)
      uploads.push_back(std::move(done));
    else
      done(verdict);
  }
  bool StartSweep(const SweepPlan& plan) override {
    // A refused sweep leaves no entry in sent. An accepted one does not set sweeping either; the
    // test sets it to play a busy instrument.
    if (sweeping) return false;
    sent.push_back("<sweep " + std::to_string(plan.start) + " " + std::to_string(plan.stop) + " " +
                   std::to_string(plan.points) + " " + std::to_string(plan.dwellSeconds) +
                   (plan.logarithmic ? " log>" : " lin>"));
    return true;
  }
  void AbortSweep() override { sent.push_back("<abort>"); }
  void WhenIdle(std::function<void()> done) override {
    if (deferred)
      idle.push_back(std::move(done));
    else
      done();
  }
  std::optional<std::string> TakeReply() override {
    // Replies go out oldest first, and an empty queue reads as no reply yet.
    if (replies.empty()) return std::nullopt;
    std::string reply = replies.front();
    replies.pop_front();
    return reply;
  }
  bool PortWritable() override { return writable; }
  std::string SerialNumber() override { return serial; }

  // Ends the oldest wait for idleness, or for a verdict.
  void EndIdle() {
    // Taken off the queue before it runs, so the callback may itself call WhenIdle and queue a new
    // wait. At least one wait must be queued, since front() on an empty deque is undefined.
    auto done = std::move(idle.front());
    idle.pop_front();
    done();
  }
  void EndUpload(Verdict result) {
    auto done = std::move(uploads.front());
    uploads.pop_front();
    done(result);
  }

  std::vector<std::string> sent;
  std::deque<std::string> replies;
  std::deque<std::function<void()>> idle;
  std::deque<std::function<void(Verdict)>> uploads;
  // Read at each call: clearing it later does not end the waits already queued.
  bool deferred = false;
  bool sweeping = false;
  bool writable = true;
  Verdict verdict = Verdict::Ok;
  std::string serial;
};

}  // namespace korvane::scpi
