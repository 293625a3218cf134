// SPDX-License-Identifier: MIT
#pragma once

#include <asio/ip/tcp.hpp>
#include <string>

namespace korvane::cli {

// Where the SCPI server listens unless told otherwise: loopback only, as the protocol has no
// authentication, on the port SCPI instruments use for raw sockets.
inline constexpr const char* kDefaultListen = "127.0.0.1:5025";

// An --listen text: ADDRESS:PORT with a numeric IPv4 address, or [ADDRESS]:PORT with an IPv6
// one; PORT 0 lets the system pick. Throws Failure (kUsage) for anything else.
asio::ip::tcp::endpoint ListenEndpoint(const std::string& text);

// An endpoint as --listen writes it.
std::string EndpointText(const asio::ip::tcp::endpoint& endpoint);

}  // namespace korvane::cli
