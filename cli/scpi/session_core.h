// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/scpi/command_tree.h"
#include "cli/scpi/instrument.h"
#include "cli/scpi/program_message.h"
#include "cli/scpi/remembered_settings.h"
#include "cli/scpi/scpi_error.h"

namespace korvane::scpi {

class SessionCore;

// Continues a suspended message, with a response unit when given. It does nothing once the
// message was interrupted or the connection is gone.
class Resume {
 public:
  Resume(std::weak_ptr<SessionCore> core, std::uint64_t generation)
      : core_(std::move(core)), generation_(generation) {}
  void operator()(std::optional<std::string> response) const;

 private:
  std::weak_ptr<SessionCore> core_;
  std::uint64_t generation_;
};

// The state of one connection that the commands work on.
class SessionCore : public std::enable_shared_from_this<SessionCore> {
 public:
  SessionCore(Instrument& instrument, RememberedSettings& settings,
              std::function<void(const std::string&)> respond)
      : instrument(instrument), settings(settings), respond_(std::move(respond)) {}

  bool Feed(std::string_view bytes);
  void EndOfInput();
  bool Waiting() const { return waiting_; }
  // The Session is gone: nothing more runs or responds, whoever still holds the core.
  void Detach() { detached_ = true; }

  // What a command does with its connection.
  void Respond(std::string unit) { responses_.push_back(std::move(unit)); }
  // Suspends the running message after this command.
  Resume Suspend();
  void AddError(Fault fault);
  std::uint8_t StatusByte() const;

  Instrument& instrument;
  RememberedSettings& settings;
  ErrorQueue errors;
  std::uint8_t esr = 0;  // the standard event status register
  std::uint8_t ese = 0;
  std::uint8_t sre = 0;
  bool swapped = false;  // FORMat:BORDer SWAPped
  // *OPC waits for the board; *CLS and *RST end the wait.
  std::uint64_t opcGeneration = 0;
  // The connection's last upload: its verdict once it came, and a VERDict? that waits.
  std::uint64_t uploadGeneration = 0;
  bool uploadPending = false;
  Verdict verdict = Verdict::None;
  std::optional<Resume> verdictWaiter;

 private:
  friend class Resume;
  void Run();
  void Continue(std::uint64_t generation, std::optional<std::string> response);
  void Interrupt();

  std::function<void(const std::string&)> respond_;
  std::string input_;
  std::size_t consumed_ = 0;  // bytes of input_ already taken as messages
  MessageFramer framer_;
  bool overrun_ = false;
  bool ended_ = false;
  bool detached_ = false;

  std::optional<ProgramMessage> message_;  // the message being run
  std::size_t next_ = 0;                   // its next unit
  std::vector<std::string> responses_;
  CommandTree::Path path_;
  bool running_ = false;
  bool waiting_ = false;
  bool waitingQuery_ = false;
  std::uint64_t waitGeneration_ = 0;
};

// Runs the unit's command on the connection: resolves its header from the current path,
// which it updates, and queues the fault of a header or command that fails.
void RunUnit(SessionCore& core, CommandTree::Path& path, const ProgramUnit& unit);

}  // namespace korvane::scpi
