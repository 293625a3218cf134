// SPDX-License-Identifier: MIT
// korvane-pty-board: the Linux side of a serial test that runs under wine. It holds a
// pseudo-terminal (the test peer of the Linux tests), maps a free COM name of the wine
// prefix onto its slave ($WINEPREFIX/dosdevices/comN -> /dev/pts/M) and serves the test's
// requests on a TCP connection to 127.0.0.1:<port> until the test closes it.
//
// Requests: one command byte and a 32-bit little-endian argument.
//   'W' n, then n bytes: write them to the master                -> 'k'
//   'R' ms: read what waits, waiting up to ms for the first byte -> 32-bit n, n bytes
//   'H' 0: hang up (close the master and remove the name)        -> 'k'
//   'S' 1|0: suspend or resume the line's output                 -> 'k'
//   'T' 0: the line settings the program left                    -> 32-bit n, n bytes
//   'U' 0: how many bytes wait on the terminal for the program   -> 32-bit n
// The first thing sent is the COM number, as 32 bits.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/support/pty_peer.h"

namespace {

// The numbers tried: above the program's COM1 .. COM20, so no test meets a real port name.
constexpr int kFirstNumber = 21;
constexpr int kLastNumber = 255;

int socketFd = -1;
std::string link;

void Unlink() {
  if (!link.empty()) unlink(link.c_str());
  link.clear();
}

[[noreturn]] void Die(const char* what) {
  std::fprintf(stderr, "korvane-pty-board: %s: %s\n", what, std::strerror(errno));
  Unlink();
  std::exit(1);
}

bool Receive(void* buffer, size_t size) {
  char* at = static_cast<char*>(buffer);
  while (size > 0) {
    const ssize_t n = recv(socketFd, at, size, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void Send(const void* buffer, size_t size) {
  const char* at = static_cast<const char*>(buffer);
  while (size > 0) {
    const ssize_t n = send(socketFd, at, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Die("send");
    at += n;
    size -= static_cast<size_t>(n);
  }
}

void SendNumber(uint32_t value) {
  const unsigned char bytes[4] = {
      static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
      static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
  Send(bytes, 4);
}

void SendText(const std::string& text) {
  SendNumber(static_cast<uint32_t>(text.size()));
  Send(text.data(), text.size());
}

// Maps the first free COM name onto the slave; its number.
int MapName(const char* prefix, const std::string& slavePath) {
  for (int n = kFirstNumber; n <= kLastNumber; ++n) {
    const std::string name = std::string(prefix) + "/dosdevices/com" + std::to_string(n);
    if (symlink(slavePath.c_str(), name.c_str()) == 0) {
      link = name;
      return n;
    }
    if (errno != EEXIST) Die("symlink");
  }
  errno = EEXIST;
  Die("no free COM name");
}

}  // namespace

int main(int argc, char** argv) {
  const char* prefix = std::getenv("WINEPREFIX");
  if (argc != 2 || prefix == nullptr) {
    std::fprintf(stderr, "usage: WINEPREFIX=... korvane-pty-board <tcp port>\n");
    return 2;
  }
  socketFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(std::atoi(argv[1])));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) Die("connect");

  korvane::PtyPeer board;
  bool hungUp = false;
  SendNumber(static_cast<uint32_t>(MapName(prefix, board.SlavePath())));
  for (;;) {
    unsigned char request[5];
    if (!Receive(request, sizeof request)) break;  // the test has ended
    const uint32_t argument =
        request[1] | request[2] << 8 | request[3] << 16 | static_cast<uint32_t>(request[4]) << 24;
    switch (request[0]) {
      case 'W': {
        std::string bytes(argument, '\0');
        if (!Receive(bytes.data(), bytes.size())) break;
        if (!hungUp) board.Write(bytes);
        Send("k", 1);
        break;
      }
      case 'R':
        SendText(board.Read(std::chrono::milliseconds(argument)));
        break;
      case 'H':
        board.Hangup();
        hungUp = true;
        Unlink();
        Send("k", 1);
        break;
      case 'S':
        board.SuspendOutput(argument != 0);
        Send("k", 1);
        break;
      case 'T':
        SendText(board.LineSettings());
        break;
      case 'U':
        SendNumber(static_cast<uint32_t>(board.WaitingForProgram()));
        break;
      default:
        errno = EINVAL;
        Die("unknown request");
    }
  }
  Unlink();
  return 0;
}
