// SPDX-License-Identifier: MIT
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <cstdio>
#include <exception>
#include <thread>

#include "cli/commands.h"
#include "cli/number_options.h"
#include "cli/serve/board_worker.h"
#include "cli/serve/listen_address.h"
#include "cli/serve/scpi_server.h"
#include "session/exit_codes.h"
#include "session/port_doctor.h"

namespace korvane::cli {

namespace {

struct ServeSettings {
  std::string listen = kDefaultListen;
  int maxClients = 4;
  double verdictTimeout = 5;
};

// The board on the event loop's thread, the clients on a network thread of their own, so
// the board's pauses and waits never hold a client up, nor a client the board.
int Serve(EventLoop& loop, const GlobalOptions& global, const ServeSettings& settings) {
  const asio::ip::tcp::endpoint endpoint = ListenEndpoint(settings.listen);
  // Said first, whatever happens next: the address was the user's choice.
  if (!endpoint.address().is_loopback())
    std::fprintf(stderr,
                 "korvane-cli: warning: --listen %s is not loopback: anyone who reaches this "
                 "address drives the board, as the protocol has no authentication\n",
                 settings.listen.c_str());
  const auto board = OpenBoard(loop, global);
  asio::io_context io;
  BoardWorker worker(loop, *board, io, std::chrono::duration<double>(settings.verdictTimeout));
  ScpiServer server(
      io, worker,
      {settings.maxClients, PortSerialNumber(global.port, PortDevicePath(global.port))});
  server.Listen(endpoint);
  const std::string where = EndpointText(server.LocalEndpoint());
  std::fprintf(stderr, "korvane-cli: serving the board on %s at %s; Ctrl+C ends\n",
               global.port.c_str(), where.c_str());

  std::exception_ptr networkFailure;
  std::thread network([&] {
    try {
      io.run();
    } catch (...) {
      networkFailure = std::current_exception();
      worker.Stop();
    }
  });
  std::exception_ptr boardFailure;
  try {
    worker.Run();
  } catch (const Failure&) {
    // A signal ends the server as asked: the clean end, whatever the failure says.
    if (!loop.Interrupted()) boardFailure = std::current_exception();
  } catch (...) {
    boardFailure = std::current_exception();
  }
  // However the board's side ended, the clients are closed and the network thread joined.
  asio::post(io, [&server] { server.Stop(); });
  network.join();
  for (const std::exception_ptr& failure : {boardFailure, networkFailure})
    if (failure) std::rethrow_exception(failure);
  return kSuccess;
}

}  // namespace

void AddServeCommand(CLI::App& app, const GlobalOptions& global, Command& command) {
  CLI::App* sub = app.add_subcommand(
      "serve",
      "Makes the board an SCPI instrument on the network: clients such as PyVISA send "
      "SCPI commands over a raw TCP socket; runs until Ctrl+C or SIGTERM");
  auto settings = std::make_shared<ServeSettings>();
  sub->add_option("--listen", settings->listen,
                  std::string("The address and TCP port to listen on (default ") + kDefaultListen +
                      "; [ADDRESS]:PORT for IPv6, port 0 for any free one)")
      ->type_name("ADDR:PORT");
  sub->add_option("--max-clients", settings->maxClients,
                  "How many clients may be connected at once (default 4); more are refused")
      ->type_name("N")
      ->transform(WholeWithin(1, 1000));
  sub->add_option("--verdict-timeout", settings->verdictTimeout,
                  "How long to await the board's verdict after an upload, in seconds "
                  "(default 5)")
      ->type_name("S")
      ->check(Within(0, 3600));
  sub->callback([&global, &command, settings] {
    command = [&global, settings](EventLoop& loop) { return Serve(loop, global, *settings); };
  });
}

}  // namespace korvane::cli
