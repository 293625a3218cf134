// SPDX-License-Identifier: MIT
#pragma once

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "cli/scpi/remembered_settings.h"
#include "cli/serve/board_worker.h"

namespace korvane::cli {

class Connection;

// The most bytes of responses a client may leave unread before it is dropped.
inline constexpr std::size_t kMaxUnreadOutput = 1 << 20;
// The most reply lines of the board kept for a connection that does not take them.
inline constexpr std::size_t kMaxKeptReplies = 1024;

struct ServeOptions {
  int maxClients = 4;
  std::string serialNumber;  // the port's USB serial number; empty when it has none
};

// The network side of the SCPI server, on the network thread: the listening socket and the
// connections, each with a parser of its own; what they ask of the board goes to the
// board worker.
class ScpiServer {
 public:
  ScpiServer(asio::io_context& io, BoardWorker& worker, ServeOptions options);
  ~ScpiServer();

  // Opens the listening socket; Failure (kUsage) when the address cannot be listened on.
  void Listen(const asio::ip::tcp::endpoint& endpoint);
  asio::ip::tcp::endpoint LocalEndpoint() const { return acceptor_.local_endpoint(); }
  // Closes the listening socket and every connection.
  void Stop();

 private:
  friend class Connection;
  void Accept();
  void Forget(const std::shared_ptr<Connection>& connection);

  asio::io_context& io_;
  BoardWorker& worker_;
  ServeOptions options_;
  asio::ip::tcp::acceptor acceptor_;
  asio::steady_timer retry_;
  std::set<std::shared_ptr<Connection>> connections_;
  // Shared by every connection: the board is one.
  scpi::RememberedSettings settings_ = scpi::RememberedSettings::Start();
  bool sweepRunning_ = false;
  std::uint64_t sweepId_ = 0;
  bool stopped_ = false;
};

}  // namespace korvane::cli
