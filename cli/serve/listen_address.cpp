// SPDX-License-Identifier: MIT
#include "cli/serve/listen_address.h"

#include <charconv>

#include "session/exit_codes.h"

namespace korvane::cli {

// Converts between the text of a listening address and an asio endpoint. Parsing splits off the
// port, strips brackets and accepts numeric addresses only, so no name is ever looked up;
// EndpointText writes the same form back.
asio::ip::tcp::endpoint ListenEndpoint(const std::string& text) {
  const auto refuse = [&text](const std::string& why) {
    return Failure(kUsage, "--listen \"" + text + "\": " + why +
                               " (ADDRESS:PORT such as 127.0.0.1:5025 or [::1]:5025)");
  };
  // The last colon, as IPv6 addresses hold colons too: [::1]:5025 gives [::1] and 5025.
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos) throw refuse("no port");
  std::string host = text.substr(0, colon);
  const std::string port = text.substr(colon + 1);
  const bool bracketed = host.size() >= 2 && host.front() == '[' && host.back() == ']';
  if (bracketed) host = host.substr(1, host.size() - 2);
  unsigned number = 0;
  // The whole text must be digits: 50x stops early and -1 does not parse, while 70000 parses and
  // fails the range check.
  const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
  if (port.empty() || error != std::errc() || end != port.data() + port.size() || number > 65535)
    throw refuse("the port is not a number from 0 to 65535");
  asio::error_code ec;
  const asio::ip::address address = asio::ip::make_address(host, ec);
  if (ec || address.is_v6() != bracketed)
    throw refuse(bracketed || host.find(':') == std::string::npos
                     ? "not a numeric address"
                     : "an IPv6 address goes in brackets");
  return {address, static_cast<unsigned short>(number)};
}

std::string EndpointText(const asio::ip::tcp::endpoint& endpoint) {
  const std::string address = endpoint.address().to_string();
  return (endpoint.address().is_v6() ? "[" + address + "]" : address) + ":" +
         std::to_string(endpoint.port());
}

}  // namespace korvane::cli
