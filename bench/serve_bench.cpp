// SPDX-License-Identifier: MIT
// korvane-cli serve against a board on a pseudo-terminal that this program reads: commands
// per second through the server against the same lines sent by korvane-cli send, the time
// one FREQ command takes to reach the board and to be confirmed by *OPC? beyond the pause,
// and the CPU the server uses while clients are connected and idle. Prints one table.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/clock.h"
#include "link/command_line.h"
#include "tests/support/pty_peer.h"
#include "tests/support/spawn.h"

namespace korvane::bench {
namespace {

constexpr int kDefaultPauseMs = 15;

// The board's side: every byte the program writes, read as it comes, with the time the
// last line end arrived.
class Board {
 public:
  Board() : reader_([this] { Read(); }) {}
  ~Board() {
    stop_ = true;
    reader_.join();
  }
  const std::string& Path() const { return peer_.SlavePath(); }
  // Waits until the board has received count line ends in all; the time the last came.
  double WaitForLines(long count) {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, std::chrono::seconds(60), [&] { return lines_ >= count; }))
      throw std::runtime_error("the board did not receive the lines");
    return lastLineAt_;
  }
  long Lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  void Read() {
    while (!stop_) {
      const std::string bytes = peer_.Read(std::chrono::milliseconds(20));
      const double now = Now();
      std::lock_guard lock(mutex_);
      for (const char c : bytes)
        if (c == '\r') {
          ++lines_;
          lastLineAt_ = now;
        }
      changed_.notify_all();
    }
  }
  PtyPeer peer_;
  std::mutex mutex_;
  std::condition_variable changed_;
  long lines_ = 0;
  double lastLineAt_ = 0;
  std::atomic<bool> stop_{false};
  std::thread reader_;
};

// Runs korvane-cli with the arguments to its end; false when it failed.
bool RunCli(const std::vector<std::string>& arguments) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const pid_t pid = Spawn(KORVANE_CLI_PATH, arguments, actions);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

// korvane-cli serve on the board, listening on a loopback port the system picks.
class Server {
 public:
  Server(const Board& board, int pauseMs) {
    int err[2];
    if (pipe(err) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    pid_ = Spawn(KORVANE_CLI_PATH,
                 {"--port", board.Path(), "--pause", std::to_string(pauseMs), "serve", "--listen",
                  "127.0.0.1:0"},
                 actions);
    posix_spawn_file_actions_destroy(&actions);
    close(err[1]);
    std::string text;
    const std::regex at("at 127\\.0\\.0\\.1:([0-9]+);");
    std::smatch found;
    char buffer[256];
    while (!std::regex_search(text, found, at)) {
      const ssize_t n = read(err[0], buffer, sizeof buffer);
      if (n <= 0) throw std::runtime_error("korvane-cli serve did not start: " + text);
      text.append(buffer, static_cast<size_t>(n));
    }
    port_ = std::stoi(found[1]);
    stderr_ = err[0];  // kept open: the server must not meet a closed pipe
  }
  ~Server() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    close(stderr_);
  }
  int Port() const { return port_; }
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  int stderr_ = -1;
};

// A connected SCPI client.
class Client {
 public:
  explicit Client(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
      throw std::runtime_error("cannot connect to the server");
  }
  ~Client() { close(fd_); }
  void Write(const std::string& text) {
    for (size_t at = 0; at < text.size();) {
      const ssize_t n = write(fd_, text.data() + at, text.size() - at);
      if (n <= 0) throw std::runtime_error("write to the server failed");
      at += static_cast<size_t>(n);
    }
  }
  // One response line, without its LF.
  std::string ReadLine() {
    for (;;) {
      const size_t end = input_.find('\n');
      if (end != std::string::npos) {
        std::string line = input_.substr(0, end);
        input_.erase(0, end + 1);
        return line;
      }
      char buffer[4096];
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n <= 0) throw std::runtime_error("the server closed the connection");
      input_.append(buffer, static_cast<size_t>(n));
    }
  }

 private:
  int fd_;
  std::string input_;
};

struct Row {
  std::string measure, figure, against, target;
  bool met;
};

std::string Format(const char* format, double value) {
  char text[96];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Commands per second through the server and through korvane-cli send, the same lines.
void Throughput(std::vector<Row>& rows, int pauseMs, long count) {
  Board board;
  std::vector<std::string> send = {"--port", board.Path(), "--pause", std::to_string(pauseMs),
                                   "send"};
  std::string messages;
  for (long i = 0; i < count; ++i) {
    send.push_back(FrequencyLine(1000.0 + static_cast<double>(i)));
    messages += "FREQ " + std::to_string(1000 + i) + "\n";
  }
  double start = Now();
  if (!RunCli(send)) throw std::runtime_error("korvane-cli send failed");
  const double sendRate = count / (board.WaitForLines(count) - start);

  Server server(board, pauseMs);
  Client client(server.Port());
  client.Write("*OPC?\n");
  client.ReadLine();
  start = Now();
  client.Write(messages + "*OPC?\n");
  client.ReadLine();
  const double serveRate = count / (board.WaitForLines(2 * count) - start);
  rows.push_back({"commands per second, pause " + std::to_string(pauseMs) + " ms",
                  Format("%.0f /s through serve", serveRate),
                  Format("%.0f /s by send (start-up and port open included)", sendRate),
                  "ratio >= 0.9", serveRate >= 0.9 * sendRate});
}

// One FREQ command: until its line is on the board, and until *OPC? confirms it, beyond the
// pause that follows every line.
void Latency(std::vector<Row>& rows) {
  Board board;
  Server server(board, kDefaultPauseMs);
  Client client(server.Port());
  std::vector<double> wire, confirmed;
  for (int i = 0; i < 50; ++i) {
    const long before = board.Lines();
    const double start = Now();
    client.Write("FREQ " + std::to_string(2000 + i) + ";*OPC?\n");
    wire.push_back(board.WaitForLines(before + 1) - start);
    client.ReadLine();
    confirmed.push_back(Now() - start - kDefaultPauseMs * 1e-3);
  }
  rows.push_back({"one FREQ: from the client's write to its line on the board",
                  Format("%.3f ms", Median(wire) * 1e3) + ", median of 50", "-", "< 1 ms",
                  Median(wire) < 1e-3});
  rows.push_back({"one FREQ;*OPC?: the answer's time beyond the 15 ms pause",
                  Format("%.3f ms", Median(confirmed) * 1e3) + ", median of 50", "-", "< 1 ms",
                  Median(confirmed) < 1e-3});
}

// CPU time of every thread of the process so far, in seconds, and its context switches.
std::pair<double, long> CpuAndWakeups(pid_t pid) {
  double seconds = 0;
  long switches = 0;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks)) {
    std::ifstream schedstat(task.path() / "schedstat");
    long long onCpuNs = 0;
    schedstat >> onCpuNs;
    seconds += static_cast<double>(onCpuNs) * 1e-9;
    std::ifstream status(task.path() / "status");
    for (std::string key; status >> key;)
      if (key == "voluntary_ctxt_switches:" || key == "nonvoluntary_ctxt_switches:") {
        long n = 0;
        status >> n;
        switches += n;
      }
  }
  return {seconds, switches};
}

void IdleCpu(std::vector<Row>& rows) {
  Board board;
  Server server(board, kDefaultPauseMs);
  Client first(server.Port()), second(server.Port());
  first.Write("*IDN?\n");
  first.ReadLine();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  constexpr double kSeconds = 10;
  const auto [cpuBefore, switchesBefore] = CpuAndWakeups(server.Pid());
  std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
  const auto [cpuAfter, switchesAfter] = CpuAndWakeups(server.Pid());
  const double share = (cpuAfter - cpuBefore) / kSeconds;
  rows.push_back({"idle server, two clients connected, 10 s",
                  Format("%.4f %% of a core", share * 100) +
                      Format(", %.1f wake-ups/s", (switchesAfter - switchesBefore) / kSeconds),
                  "-", "<= 0.1 %", share <= 1e-3});
}

}  // namespace
}  // namespace korvane::bench

int main() {
  using namespace korvane::bench;
  signal(SIGPIPE, SIG_IGN);
  std::vector<Row> rows;
  Throughput(rows, 0, 2000);
  Throughput(rows, kDefaultPauseMs, 200);
  Latency(rows);
  IdleCpu(rows);
  std::printf("| measure | korvane-cli serve | against | target | met |\n");
  std::printf("|---|---|---|---|---|\n");
  bool met = true;
  for (const Row& r : rows) {
    std::printf("| %s | %s | %s | %s | %s |\n", r.measure.c_str(), r.figure.c_str(),
                r.against.c_str(), r.target.c_str(), r.met ? "yes" : "no");
    met = met && r.met;
  }
  return met ? 0 : 1;
}
