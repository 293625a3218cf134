// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>
#include <deque>
#include <memory>
#include <string>

#include "cli/scpi/instrument.h"
#include "cli/scpi/session.h"

namespace korvane::cli {

class ScpiServer;

// One client of the SCPI server, on the network thread: its socket, its own parser with its
// error queue and status bytes, its responses on their way and the board's reply lines it
// has not taken. What the parser asks of the board goes to the server's board worker.
class Connection : public scpi::Instrument, public std::enable_shared_from_this<Connection> {
 public:
  Connection(ScpiServer& server, asio::ip::tcp::socket socket);
  // Starts reading the client's messages.
  void Start();
  // Ends the connection at once.
  void Close();
  // A reply line of the board, kept for TakeReply.
  void KeepReply(const std::string& line);
  const std::string& Peer() const { return peer_; }

  void Send(const std::string& line) override;
  void Upload(std::vector<std::string> lines, std::function<void(Verdict)> done) override;
  bool StartSweep(const scpi::SweepPlan& plan) override;
  void AbortSweep() override;
  void WhenIdle(std::function<void()> done) override;
  std::optional<std::string> TakeReply() override;
  bool PortWritable() override;
  std::string SerialNumber() override;

 private:
  void Read();
  void Write(const std::string& text);
  void Flush();
  // The client ended its input: the connection ends once the last response is out.
  void EndIfDone();
  // After the overrun line: the write side shut, then the client's bytes read and dropped
  // until it closes, for a while at most.
  void EndAfterOverrun();
  void DropUnread();
  // Runs the parser's callback, then ends a connection whose client has finished.
  std::function<void()> ThenEndIfDone(std::function<void()> callback);

  ScpiServer& server_;
  asio::ip::tcp::socket socket_;
  asio::steady_timer overrunTimer_;
  std::string peer_;
  std::unique_ptr<scpi::Session> session_;
  std::array<char, 65536> input_;
  std::string writing_;  // handed to the socket
  std::string queued_;   // waiting for that write to end
  std::deque<std::string> replies_;
  bool inputEnded_ = false;
  bool overrun_ = false;
  bool closed_ = false;
};

}  // namespace korvane::cli
