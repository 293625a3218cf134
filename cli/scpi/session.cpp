// SPDX-License-Identifier: MIT
#include "cli/scpi/session.h"

#include "cli/scpi/session_core.h"

namespace korvane::scpi {

namespace {

// The event status register's bits.
constexpr std::uint8_t kQueryError = 1 << 2;
constexpr std::uint8_t kDeviceError = 1 << 3;
constexpr std::uint8_t kExecutionError = 1 << 4;
constexpr std::uint8_t kCommandError = 1 << 5;
// The status byte's bits.
constexpr std::uint8_t kErrorQueueNotEmpty = 1 << 2;
constexpr std::uint8_t kMessageAvailable = 1 << 4;
constexpr std::uint8_t kEventSummary = 1 << 5;
constexpr std::uint8_t kServiceRequest = 1 << 6;

// Counts bytes 0 to 32 as white; the cast keeps bytes from 128 up from comparing as negative.
// Empty input counts as white.
bool OnlyWhite(std::string_view bytes) {
  for (const char c : bytes)
    if (static_cast<unsigned char>(c) > 32) return false;
  return true;
}

}  // namespace

// Does nothing when the connection is gone; Continue refuses a Resume whose wait is over.
void Resume::operator()(std::optional<std::string> response) const {
  if (const auto core = core_.lock()) core->Continue(generation_, std::move(response));
}

Resume SessionCore::Suspend() {
  waiting_ = true;
  // Run has already advanced next_ when a command executes, so the suspended unit is at next_ - 1.
  waitingQuery_ = message_ && next_ > 0 && message_->units[next_ - 1].query;
  return Resume(weak_from_this(), ++waitGeneration_);
}

// The hundreds of the code choose the event bit: -113 sets bit 5 (32), -221 sets bit 4 (16).
void SessionCore::AddError(Fault fault) {
  const int code = static_cast<int>(fault.code);
  if (code <= -100 && code > -200) esr |= kCommandError;
  if (code <= -200 && code > -300) esr |= kExecutionError;
  if (code <= -300 && code > -400) esr |= kDeviceError;
  if (code <= -400 && code > -500) esr |= kQueryError;
  // A full queue overflows: -350 is a device error of its own.
  if (errors.Count() == ErrorQueue::kCapacity) esr |= kDeviceError;
  errors.Add(std::move(fault));
}

// The service request bit comes last because it sums up the bits before it. With a queued command
// error, ESE 60 and SRE 32 the byte is 4 + 32 + 64 = 100, if no answer is queued.
std::uint8_t SessionCore::StatusByte() const {
  std::uint8_t stb = 0;
  if (errors.Count() > 0) stb |= kErrorQueueNotEmpty;
  if (!responses_.empty()) stb |= kMessageAvailable;
  if ((esr & ese) != 0) stb |= kEventSummary;
  if ((stb & sre) != 0) stb |= kServiceRequest;
  return stb;
}

bool SessionCore::Feed(std::string_view bytes) {
  if (overrun_ || ended_) return !overrun_;
  // Keeps the core alive through Run, whose response callback may destroy the Session.
  const auto keep = shared_from_this();
  // Used input is erased only once it makes up half of the buffer, which avoids moving the rest
  // after every message.
  if (consumed_ > 0 && consumed_ >= input_.size() / 2) {
    input_.erase(0, consumed_);
    consumed_ = 0;
  }
  input_.append(bytes);
  Run();
  // Measured after Run, so only bytes not yet consumed count: an unfinished message, or messages
  // held behind a waiting one.
  if (input_.size() - consumed_ > kMaxInput) {
    overrun_ = true;
    return false;
  }
  return true;
}

void SessionCore::EndOfInput() {
  if (ended_) return;
  ended_ = true;
  const std::string_view rest = std::string_view(input_).substr(consumed_);
  // Whole messages behind a waiting one still run when it goes on; only the tail is dropped.
  std::string_view tail = rest;
  // A framer of its own, so that this look ahead leaves the progress of framer_ alone.
  MessageFramer framer;
  while (const auto end = framer.FindEnd(tail)) {
    tail.remove_prefix(*end + 1);
    framer.Restart();
  }
  if (!OnlyWhite(tail) && ParseMessage(tail).hasQuery) AddError({Code::QueryUnterminated, {}});
  input_.resize(input_.size() - tail.size());
}

// Abandons the waiting message with its remaining units and answers. The new generation makes its
// Resume stale, so a late answer cannot land in the next message.
void SessionCore::Interrupt() {
  ++waitGeneration_;
  waiting_ = false;
  verdictWaiter.reset();
  message_.reset();
  responses_.clear();
  AddError({Code::QueryInterrupted, {}});
}

// When called from inside a command, the Run below returns at once and the outer loop carries on.
void SessionCore::Continue(std::uint64_t generation, std::optional<std::string> response) {
  if (detached_ || !waiting_ || generation != waitGeneration_) return;
  waiting_ = false;
  if (response) responses_.push_back(std::move(*response));
  Run();
}

void SessionCore::Run() {
  if (running_) return;
  running_ = true;
  // The instrument may call back into this connection, or drop it, from a command; what a
  // command lets pass leaves the connection able to run again.
  struct Running {
    std::shared_ptr<SessionCore> core;
    ~Running() { core->running_ = false; }
  } running{shared_from_this()};
  // A response may end the connection, and its Session with it.
  while (!detached_) {
    if (waiting_) {
      // A query that waits is interrupted by the next whole message.
      if (!(waitingQuery_ || !responses_.empty()) ||
          !framer_.FindEnd(std::string_view(input_).substr(consumed_)))
        break;
      Interrupt();
    }
    if (!message_) {
      const auto end = framer_.FindEnd(std::string_view(input_).substr(consumed_));
      if (!end) break;
      // The parsed message owns its strings, so input_ may change while its units run.
      message_ = ParseMessage(std::string_view(input_).substr(consumed_, *end));
      consumed_ += *end + 1;
      framer_.Restart();
      next_ = 0;
      responses_.clear();
      path_.clear();
    }
    if (next_ < message_->units.size()) {
      RunUnit(*this, path_, message_->units[next_++]);
      continue;
    }
    // The units before a syntax fault have run by now; the fault is reported after them.
    if (message_->fault) AddError(*message_->fault);
    if (!responses_.empty()) {
      std::string text = responses_.front();
      for (std::size_t i = 1; i < responses_.size(); ++i) text += ";" + responses_[i];
      // Cleared before respond_ is called, which may re-enter this connection.
      responses_.clear();
      respond_(text + "\n");
    }
    message_.reset();
  }
}

Session::Session(Instrument& instrument, RememberedSettings& settings,
                 std::function<void(const std::string&)> respond)
    : core_(std::make_shared<SessionCore>(instrument, settings, std::move(respond))) {}

// A callback or a running loop may still hold the core; once detached, it neither resumes nor
// starts another unit.
Session::~Session() {
  core_->Detach();
}

bool Session::Feed(std::string_view bytes) {
  return core_->Feed(bytes);
}

void Session::EndOfInput() {
  core_->EndOfInput();
}

bool Session::Waiting() const {
  return core_->Waiting();
}

ErrorQueue& Session::Errors() {
  return core_->errors;
}

}  // namespace korvane::scpi
