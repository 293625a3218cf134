// SPDX-License-Identifier: MIT
#include "cli/serve/connection.h"

#include <asio/post.hpp>
#include <asio/write.hpp>
#include <cstdio>

#include "cli/scpi/scpi_error.h"
#include "cli/serve/listen_address.h"
#include "cli/serve/scpi_server.h"
#include "session/sweep_points.h"
#include "settings/frequency_range.h"

namespace korvane::cli {

namespace {

// How long a client that overran its input may go on sending before the connection ends.
constexpr auto kOverrunDrain = std::chrono::seconds(2);

// Carries one client over TCP. Bytes read go to the parser session, whose responses come back
// through Write; one socket write runs at a time from writing_ while later text gathers in
// queued_. As the parser's Instrument, the connection turns requests into jobs for the board
// worker, whose results are posted back to the network thread. Socket handlers hold a shared
// pointer to the connection, so it outlives its pending operations, and they check closed_ before
// acting. It ends on an error, on too much unread output, after an overrun, or once the client's
// input has ended and its responses are out.
std::string PeerOf(const asio::ip::tcp::socket& socket) {
  asio::error_code ec;
  const asio::ip::tcp::endpoint peer = socket.remote_endpoint(ec);
  return ec ? std::string("a client") : EndpointText(peer);
}

}  // namespace

Connection::Connection(ScpiServer& server, asio::ip::tcp::socket socket)
    : server_(server),
      socket_(std::move(socket)),
      overrunTimer_(server.io_),
      peer_(PeerOf(socket_)),
      session_(std::make_unique<scpi::Session>(*this, server.settings_,
                                               [this](const std::string& text) { Write(text); })) {
  asio::error_code ec;
  // Short responses go out without waiting to be merged with later ones; a failure here is
  // ignored, as the connection works without the option.
  socket_.set_option(asio::ip::tcp::no_delay(true), ec);
}

// Separate from the constructor because Read needs shared_from_this, which works only once a
// shared_ptr owns the connection.
void Connection::Start() {
  Read();
}

void Connection::Close() {
  if (closed_) return;
  // Set before the socket is closed, so the handlers this aborts return at their first check, and
  // a parser still running can no longer write.
  closed_ = true;
  asio::error_code ec;
  overrunTimer_.cancel();
  socket_.shutdown(asio::socket_base::shutdown_both, ec);
  socket_.close(ec);
  // Later, not now: the parser that wrote the response which made the client too slow may
  // still be running on this connection.
  asio::post(server_.io_, [self = shared_from_this()] { self->server_.Forget(self); });
}

void Connection::KeepReply(const std::string& line) {
  // When full, the oldest line makes room for the newest.
  if (replies_.size() == kMaxKeptReplies) replies_.pop_front();
  replies_.push_back(line);
}

void Connection::Read() {
  socket_.async_read_some(asio::buffer(input_),
                          [self = shared_from_this()](const asio::error_code& ec, std::size_t n) {
                            if (self->closed_) return;
                            // The client may have shut only its sending side and still be reading,
                            // so a waiting message and unsent responses are finished before the
                            // close.
                            if (ec == asio::error::eof) {
                              self->inputEnded_ = true;
                              self->session_->EndOfInput();
                              self->EndIfDone();
                              return;
                            }
                            if (ec) return self->Close();
                            if (!self->session_->Feed(std::string_view(self->input_.data(), n))) {
                              self->overrun_ = true;
                              // Appended directly, since Write drops everything once overrun_ is
                              // set. Responses queued earlier still go out ahead of this line, and
                              // no further read starts here.
                              self->queued_ += scpi::OverrunLine();
                              if (self->writing_.empty()) self->Flush();
                              return;
                            }
                            // Feed can close the connection itself, through Write and DropUnread.
                            if (!self->closed_) self->Read();
                          });
}

void Connection::Write(const std::string& text) {
  if (closed_ || overrun_ || text.empty()) return;
  // Counts the write under way as well: with 600000 bytes in writing_ and 400000 in queued_, a
  // response of 50000 makes 1050000, over the limit of 1048576, and the client is dropped.
  if (writing_.size() + queued_.size() + text.size() > kMaxUnreadOutput) return DropUnread();
  queued_ += text;
  if (writing_.empty()) Flush();
}

void Connection::Flush() {
  // Call only with writing_ empty. The socket reads straight from this string, so it must not
  // change until the write completes; new text goes to queued_ instead.
  writing_.swap(queued_);
  asio::async_write(socket_, asio::buffer(writing_),
                    [self = shared_from_this()](const asio::error_code& ec, std::size_t) {
                      if (self->closed_) return;
                      if (ec) return self->Close();
                      self->writing_.clear();
                      if (!self->queued_.empty())
                        self->Flush();
                      else if (self->overrun_)
                        self->EndAfterOverrun();
                      else
                        self->EndIfDone();
                    });
}

void Connection::EndIfDone() {
  // Several events can come last, such as the end of input, a write or a board callback, so each
  // of them leads here and the one that meets all conditions closes.
  if (!closed_ && inputEnded_ && !session_->Waiting() && writing_.empty() && queued_.empty())
    Close();
}

void Connection::EndAfterOverrun() {
  // Closing with the client's bytes unread would reset the connection, which can throw
  // the line away before the client reads it.
  asio::error_code ec;
  socket_.shutdown(asio::socket_base::shutdown_send, ec);
  overrunTimer_.expires_after(kOverrunDrain);
  overrunTimer_.async_wait([self = shared_from_this()](const asio::error_code& ec) {
    // Close cancels the timer, which arrives here as an error and needs nothing more.
    if (!ec) self->Close();
  });
  // A handler that passes a copy of itself to each next read, and so keeps the connection alive.
  // The first call uses the default arguments and just starts reading; the client's end of stream
  // arrives as an error and closes.
  struct Drain {
    std::shared_ptr<Connection> self;
    void operator()(const asio::error_code& ec = {}, std::size_t = 0) const {
      if (self->closed_) return;
      if (ec) return self->Close();
      self->socket_.async_read_some(asio::buffer(self->input_), *this);
    }
  };
  Drain{shared_from_this()}();
}

void Connection::DropUnread() {
  std::fprintf(stderr, "korvane-cli: dropped %s: it left more than %zu bytes of responses unread\n",
               peer_.c_str(), kMaxUnreadOutput);
  Close();
}

// After the end of input no read is left to notice that a resumed message has finished, so the
// check follows the callback. The weak pointer keeps a waiting callback from holding a closed
// connection alive.
std::function<void()> Connection::ThenEndIfDone(std::function<void()> callback) {
  return [callback = std::move(callback), weak = weak_from_this()] {
    callback();
    if (const auto self = weak.lock()) self->EndIfDone();
  };
}

void Connection::Send(const std::string& line) {
  server_.worker_.Queue([line](BoardWorker& board) { board.SendLine(line); });
}

void Connection::Upload(std::vector<std::string> lines, std::function<void(Verdict)> done) {
  // The job blocks the board's thread until the verdict or the timeout; done then runs on the
  // network thread, even if the connection has gone by that time.
  server_.worker_.Queue([lines = std::move(lines), done = std::move(done),
                         weak = weak_from_this()](BoardWorker& board) {
    const Verdict verdict = board.Upload(lines);
    board.ToNetwork([done, verdict, weak] {
      done(verdict);
      if (const auto self = weak.lock()) self->EndIfDone();
    });
  });
}

bool Connection::StartSweep(const scpi::SweepPlan& plan) {
  // The flag belongs to the server, so a sweep started by another client refuses this one too.
  if (server_.sweepRunning_) return false;
  const double from = LimitedFrequency(plan.start);
  const double to = LimitedFrequency(plan.stop);
  std::vector<double> points = plan.points >= 2
                                   ? SweepPointsByCount(from, to, plan.points, plan.logarithmic)
                                   : std::vector<double>{from};
  server_.sweepRunning_ = true;
  // Tells sweeps apart: if sweep 1 is aborted, the number becomes 2 and the next sweep is 3, so a
  // late end carrying 1 does not clear the flag of sweep 3.
  const std::uint64_t id = ++server_.sweepId_;
  const std::chrono::duration<double> dwell(plan.dwellSeconds);
  server_.worker_.Queue([points = std::move(points), dwell, id](BoardWorker& board) mutable {
    board.StartSweep(std::move(points), dwell, id);
  });
  return true;
}

void Connection::AbortSweep() {
  if (!server_.sweepRunning_) return;
  server_.sweepRunning_ = false;
  ++server_.sweepId_;  // the end of the stopped sweep, still on its way, changes nothing
  // A sweep started right after this is queued behind the abort, so the abort cannot stop it.
  server_.worker_.Queue([](BoardWorker& board) { board.AbortSweep(); });
}

void Connection::WhenIdle(std::function<void()> done) {
  // Goes through the queue so that lines and sweeps requested earlier reach the board before it is
  // asked whether it is idle.
  server_.worker_.Queue(
      [done = ThenEndIfDone(std::move(done))](BoardWorker& board) { board.WhenIdle(done); });
}

std::optional<std::string> Connection::TakeReply() {
  if (replies_.empty()) return std::nullopt;
  std::string line = std::move(replies_.front());
  replies_.pop_front();
  return line;
}

bool Connection::PortWritable() {
  return server_.worker_.Writable();
}

std::string Connection::SerialNumber() {
  return server_.options_.serialNumber;
}

}  // namespace korvane::cli
