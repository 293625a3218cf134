// SPDX-License-Identifier: MIT
// The board's end under wine: korvane-pty-board, a Linux program, holds the pseudo-terminal
// and maps a COM name onto it; this side drives it over a TCP connection.
// winsock2.h comes before windows.h.
#include <winsock2.h>

#include <windows.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "tests/support/pty_peer.h"

namespace korvane {

namespace {

// Drives a helper process over a loopback TCP connection. The constructor listens on a port,
// starts the helper with that port's number, accepts its connection and reads the COM number to
// use. From then on each operation sends a request of one command byte and a 32-bit argument and
// reads the reply in full before returning. The stream has no other framing, so both sides must
// agree on every byte and its order. Socket failures throw.
[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error("pty board: " + what + " (error " + std::to_string(WSAGetLastError()) +
                           ")");
}

}  // namespace

struct PtyPeer::Board {
  SOCKET connection = INVALID_SOCKET;

  ~Board() {
    if (connection != INVALID_SOCKET) closesocket(connection);
  }

  // send may take only part of the bytes, so this repeats until all are handed over.
  void Send(const void* bytes, size_t size) {
    const char* at = static_cast<const char*>(bytes);
    while (size > 0) {
      const int n = send(connection, at, static_cast<int>(size), 0);
      if (n <= 0) Fail("send");
      at += n;
      size -= static_cast<size_t>(n);
    }
  }

  void Receive(void* bytes, size_t size) {
    char* at = static_cast<char*>(bytes);
    while (size > 0) {
      const int n = recv(connection, at, static_cast<int>(size), 0);
      // 0 means the helper closed the connection; with bytes still due, that is a failure as well.
      if (n <= 0) Fail("receive");
      at += n;
      size -= static_cast<size_t>(n);
    }
  }

  uint32_t ReceiveNumber() {
    unsigned char b[4];
    Receive(b, 4);
    // Least significant byte first: 00 C2 01 00 gives 115200. The last byte is cast before its
    // shift because from 128 up it would reach the sign bit of an int.
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
  }

  std::string ReceiveText() {
    // A text comes as its length, then that many bytes; a length of 0 reads nothing more.
    std::string text(ReceiveNumber(), '\0');
    Receive(text.data(), text.size());
    return text;
  }

  void Request(char command, uint32_t argument) {
    // The same byte order as ReceiveNumber: 300 goes out as 2C 01 00 00.
    const unsigned char request[5] = {
        static_cast<unsigned char>(command), static_cast<unsigned char>(argument),
        static_cast<unsigned char>(argument >> 8), static_cast<unsigned char>(argument >> 16),
        static_cast<unsigned char>(argument >> 24)};
    Send(request, sizeof request);
  }

  // Holds the caller until the helper has answered; a byte other than 'k' throws.
  void Acknowledged() {
    char ok = 0;
    Receive(&ok, 1);
    if (ok != 'k') Fail("no acknowledgement");
  }
};

PtyPeer::PtyPeer() : board_(std::make_unique<Board>()) {
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) Fail("WSAStartup");
  const SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listener == INVALID_SOCKET) Fail("socket");
  // The port stays 0, so the system picks a free one; getsockname below reads it back for the
  // command line.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int size = sizeof address;
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      listen(listener, 1) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    closesocket(listener);
    Fail("listen");
  }
  std::string command = KORVANE_PTY_BOARD " " + std::to_string(ntohs(address.sin_port));
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    closesocket(listener);
    throw std::runtime_error("cannot start " + command + " (error " +
                             std::to_string(GetLastError()) + ")");
  }
  // Closing the handles does not end the helper; from here on the connection is the only tie to
  // it.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  fd_set ready;
  FD_ZERO(&ready);
  FD_SET(listener, &ready);
  timeval limit{10, 0};
  // Waits up to ten seconds, so a helper that never connects cannot block accept for good. Winsock
  // ignores the first argument.
  const int selected = select(0, &ready, nullptr, nullptr, &limit);
  if (selected != 1) {
    // Read before closesocket, which may change the last error.
    const int error = WSAGetLastError();
    closesocket(listener);
    throw std::runtime_error(command + " did not connect (select " + std::to_string(selected) +
                             ", error " + std::to_string(error) + ")");
  }
  board_->connection = accept(listener, nullptr, nullptr);
  closesocket(listener);
  if (board_->connection == INVALID_SOCKET) Fail("accept");
  // Number 5 gives \\.\COM5; Windows needs this prefix for ports from COM10 up.
  slavePath_ = "\\\\.\\COM" + std::to_string(board_->ReceiveNumber());
  // Wine may miss a name made again just now at the first open: open it until it opens.
  const std::wstring device(slavePath_.begin(), slavePath_.end());
  // 100 tries with 20 ms pauses give the name about two seconds to appear.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const HANDLE h = CreateFileW(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      // Opened with no sharing, so the handle must be closed before the program can open the port.
      CloseHandle(h);
      return;
    }
    Sleep(20);
  }
  throw std::runtime_error(slavePath_ + " does not open");
}

// Defined here, where Board is complete, as unique_ptr needs; Board's destructor closes the
// connection.
PtyPeer::~PtyPeer() = default;

std::string PtyPeer::Read(std::chrono::milliseconds wait) {
  // The wait in milliseconds goes to the helper as the argument; this side blocks until its text
  // comes.
  board_->Request('R', static_cast<uint32_t>(wait.count()));
  return board_->ReceiveText();
}

void PtyPeer::Write(const std::string& bytes) {
  // The size goes first, as the bytes that follow carry no end mark.
  board_->Request('W', static_cast<uint32_t>(bytes.size()));
  board_->Send(bytes.data(), bytes.size());
  board_->Acknowledged();
}

void PtyPeer::Hangup() {
  board_->Request('H', 0);
  board_->Acknowledged();
}

int PtyPeer::WaitingForProgram() {
  board_->Request('U', 0);
  return static_cast<int>(board_->ReceiveNumber());
}

void PtyPeer::SuspendOutput(bool suspended) {
  board_->Request('S', suspended ? 1 : 0);
  board_->Acknowledged();
}

std::string PtyPeer::LineSettings() {
  board_->Request('T', 0);
  return board_->ReceiveText();
}

}  // namespace korvane
