// SPDX-License-Identifier: MIT
#include "cli/serve/scpi_server.h"

#include <cstdio>

#include <asio/ip/v6_only.hpp>

#include "cli/serve/connection.h"
#include "cli/serve/listen_address.h"
#include "session/exit_codes.h"

namespace korvane::cli {

// Accepts clients and keeps the state they share: the set of connections, the remembered settings
// and the sweep flag with its number. The constructor hooks into the worker's callbacks, so it
// must run before the worker does. Those callbacks, the accept handlers and Stop run on the
// network thread, which is why this state has no lock.
ScpiServer::ScpiServer(asio::io_context& io, BoardWorker& worker, ServeOptions options)
    : io_(io), worker_(worker), options_(std::move(options)), acceptor_(io), retry_(io) {
  worker_.OnReply = [this](const std::string& line) {
    for (const auto& connection : connections_) connection->KeepReply(line);
  };
  worker_.OnSweepEnd = [this](std::uint64_t id) {
    if (id == sweepId_) sweepRunning_ = false;
  };
}

ScpiServer::~ScpiServer() = default;

void ScpiServer::Listen(const asio::ip::tcp::endpoint& endpoint) {
  asio::error_code ec;
  acceptor_.open(endpoint.protocol(), ec);
#ifndef _WIN32
  // A restarted server gets its port back at once; on Windows the option would let a second
  // program take the port over.
  if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
#endif
  // An IPv6 socket takes IPv6 clients only, whatever the system's default: [::]:5025 leaves IPv4
  // unserved.
  if (!ec && endpoint.address().is_v6()) acceptor_.set_option(asio::ip::v6_only(true), ec);
  if (!ec) acceptor_.bind(endpoint, ec);
  if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) throw Failure(kUsage, "cannot listen on " + EndpointText(endpoint) + ": " + ec.message());
  Accept();
}

void ScpiServer::Stop() {
  // Set first, so an accept or retry handler that still runs does not start another accept. With
  // the sockets closed and the timers cancelled, the io_context runs out of work and its thread
  // can end.
  stopped_ = true;
  asio::error_code ec;
  acceptor_.close(ec);
  retry_.cancel();
  for (const auto& connection : std::set(connections_)) connection->Close();
}

void ScpiServer::Accept() {
  acceptor_.async_accept([this](const asio::error_code& ec, asio::ip::tcp::socket socket) {
    if (stopped_) return;
    if (ec) {
      // Out of descriptors, say: try again a little later rather than spin.
      std::fprintf(stderr, "korvane-cli: cannot take a client: %s\n", ec.message().c_str());
      retry_.expires_after(std::chrono::milliseconds(100));
      retry_.async_wait([this](const asio::error_code& waited) {
        if (!waited && !stopped_) Accept();
      });
      return;
    }
    // Built even for a client about to be refused, as the message needs its peer text.
    auto connection = std::make_shared<Connection>(*this, std::move(socket));
    // With a limit of 4 the fifth client is refused; a closed connection still counts until its
    // posted Forget has run.
    if (connections_.size() >= static_cast<std::size_t>(options_.maxClients)) {
      std::fprintf(stderr, "korvane-cli: refused %s: %d clients are connected (--max-clients)\n",
                   connection->Peer().c_str(), options_.maxClients);
      connection->Close();
    } else {
      connections_.insert(connection);
      connection->Start();
    }
    Accept();
  });
}

// Does nothing for a refused client, which was never inserted. Handlers still pending keep an
// erased connection alive until they finish.
void ScpiServer::Forget(const std::shared_ptr<Connection>& connection) {
  connections_.erase(connection);
}

}  // namespace korvane::cli
