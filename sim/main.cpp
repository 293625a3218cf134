// SPDX-License-Identifier: MIT
// korvane-sim: a simulated generator board on a pseudo-terminal.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/release.h"
#include "base/system_io_posix.h"
#include "sim/board.h"
#include "sim/client_watch.h"
#include "sim/port_name.h"

namespace {

volatile sig_atomic_t stopRequested = 0;

void RequestStop(int) {
  stopRequested = 1;
}

struct Arguments {
  int com = korvane::sim::kDefaultCom;
  long unplugAfter = -1;
  long flood = 0;
  std::string record;
  korvane::sim::BoardLogic::Options board;
};

[[noreturn]] void Usage(const char* problem) {
  std::fprintf(stderr, "korvane-sim: %s\nTry korvane-sim --help.\n", problem);
  std::exit(2);
}

long Number(const char* text, long min, long max) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || value < min || value > max) Usage("bad number");
  return value;
}

Arguments Parse(int argc, char** argv) {
  Arguments args;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const bool hasValue = i + 1 < argc;
    if (option == "--help") {
      std::fputs(korvane::sim::HelpText().c_str(), stdout);
      std::exit(0);
    } else if (option == "--version") {
      const bool written = std::printf("korvane-sim %s\n", korvane::kVersion) > 0;
      std::exit(written && std::fflush(stdout) == 0 ? 0 : 1);
    } else if (option == "--com" && hasValue) {
      args.com = static_cast<int>(Number(argv[++i], 1, korvane::kComPortCount));
    } else if (option == "--unplug-after" && hasValue) {
      args.unplugAfter = Number(argv[++i], 0, LONG_MAX);
    } else if (option == "--flood" && hasValue) {
      args.flood = Number(argv[++i], 1, LONG_MAX);
    } else if (option == "--record" && hasValue) {
      args.record = argv[++i];
    } else if (option == "--verify-fail") {
      args.board.verifyFail = true;
    } else if (option == "--silent") {
      args.board.silent = true;
    } else if (option == "--early-verdict") {
      args.board.earlyVerdict = true;
    } else if (option == "--garbage") {
      args.board.garbage = true;
    } else if (option == "--answer-all") {
      args.board.answerAll = true;
    } else {
      Usage(("unknown option or missing value: " + option).c_str());
    }
  }
  return args;
}

// The answers on their way to the terminal. The terminal takes bytes only as far as the
// program reads them, so they wait here and the board never blocks in a write: it still
// notices a stop signal, and it drops them when the program goes away. The board goes on
// reading commands meanwhile; answers beyond a full outbox are lost, as from a board's full
// send buffer, so commands of a program that never reads do not pile up for the next one.
class Outbox {
 public:
  static constexpr size_t kFull = 65536;

  std::string& Text() { return text_; }
  // Adds an answer, unless the outbox is full.
  void Add(const std::string& answer) {
    if (!Full()) text_ += answer;
  }
  bool Empty() const { return text_.size() == at_; }
  bool Full() const { return text_.size() - at_ >= kFull; }
  // Writes what the terminal takes now; false when it refuses with an error.
  bool Send(int fd) {
    const ssize_t n = korvane::RetryInterrupted(
        [&] { return write(fd, text_.data() + at_, text_.size() - at_); });
    if (n < 0) return errno == EAGAIN;
    at_ += static_cast<size_t>(n);
    if (at_ == text_.size() || at_ >= kFull) {
      text_.erase(0, at_);
      at_ = 0;
    }
    return true;
  }
  void Drop() {
    text_.clear();
    at_ = 0;
  }

 private:
  std::string text_;
  size_t at_ = 0;
};

// Lines "LINE=first" to "LINE=count", each ended by CR LF, added until the outbox is full;
// the number of the next line to send.
long FloodBlock(long first, long count, Outbox& outbox) {
  long i = first;
  for (; i <= count && !outbox.Full(); ++i) outbox.Text() += "LINE=" + std::to_string(i) + "\r\n";
  return i;
}

}  // namespace

int main(int argc, char** argv) {
  const Arguments args = Parse(argc, argv);
  // What the program sent, for a test to compare byte for byte.
  const int record = args.record.empty() ? -1
                                         : open(args.record.c_str(),
                                                O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (!args.record.empty() && record < 0) {
    std::perror("korvane-sim: --record");
    return 1;
  }

  int master = -1, slave = -1;
  char name[PATH_MAX];
  if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
    std::perror("korvane-sim: openpty");
    return 1;
  }
  // The board keeps the terminal end open too, so the line stays up between the program's
  // opens; it never reads from it.
  termios raw{};
  tcgetattr(slave, &raw);
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  const std::string slavePath = name;

  struct sigaction action {};
  action.sa_handler = RequestStop;
  sigemptyset(&action.sa_mask);
  sigset_t stopSignals, waitMask;
  sigemptyset(&stopSignals);
  for (const int s : {SIGINT, SIGTERM, SIGHUP}) {
    sigaction(s, &action, nullptr);
    sigaddset(&stopSignals, s);
  }
  // A write to a reader that has gone (korvane-sim | true) fails instead of killing the
  // board, which would leave its name behind.
  signal(SIGPIPE, SIG_IGN);
  // Blocked except inside ppoll, so a stop request is never missed.
  sigprocmask(SIG_BLOCK, &stopSignals, &waitMask);
  sigdelset(&waitMask, SIGINT);
  sigdelset(&waitMask, SIGTERM);
  sigdelset(&waitMask, SIGHUP);

  // Watching before the name is registered: a program may open it as soon as it is.
  korvane::sim::ClientWatch clients(slave, slavePath);
  korvane::sim::PortName portName;
  switch (portName.Register(args.com, slavePath)) {
    case korvane::sim::PortName::Result::Registered:
      break;
    case korvane::sim::PortName::Result::InUse:
      std::fprintf(stderr, "korvane-sim: COM%d is in use by a running board (process %d)\n",
                   args.com, static_cast<int>(portName.Holder()));
      return 1;
    case korvane::sim::PortName::Result::Failed:
      // The board still runs on its terminal; only the name is missing.
      std::fprintf(stderr, "korvane-sim: cannot register COM%d: %s\n", args.com,
                   std::strerror(errno));
      break;
  }
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  // Registered first, so whoever reads the path can open the name at once.
  std::printf("%s\n", name);
  std::fflush(stdout);

  korvane::sim::BoardLogic board(args.board);
  Outbox outbox;
  bool flooded = false;
  bool unplug = args.unplugAfter == 0;
  long floodNext = 0;  // the next flood line; 0 while none is due
  int status = 0;
  // A record that misses bytes would make a test compare the wrong thing: it ends the board.
  auto recordFailed = [&] {
    std::fprintf(stderr, "korvane-sim: cannot write the record %s: %s\n", args.record.c_str(),
                 std::strerror(errno));
    status = 1;
  };
  // Reads what the program sent and lets the board act on it, its answers kept when
  // answered; Failed when the terminal or the record fails.
  enum class Got { Bytes, Nothing, Failed };
  const auto take = [&](bool answered) {
    char buffer[4096];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return Got::Nothing;
    if (n <= 0) return Got::Failed;
    if (record >= 0 && !korvane::WriteAll(record, buffer, static_cast<size_t>(n))) {
      recordFailed();
      return Got::Failed;
    }
    // Byte by byte, so the unplug comes right after the line that reaches the count.
    for (ssize_t i = 0; i < n && !unplug; ++i) {
      const std::string answer = board.Receive(std::string_view(buffer + i, 1));
      unplug = args.unplugAfter >= 0 && board.LinesReceived() >= args.unplugAfter;
      if (!unplug && answered) outbox.Add(answer);
      if (args.flood > 0 && board.LinesReceived() == 1 && !flooded) {
        flooded = true;
        floodNext = answered ? 1 : 0;
      }
    }
    return Got::Bytes;
  };
  while (!stopRequested && !unplug && status == 0) {
    if (floodNext > 0 && !outbox.Full()) {
      floodNext = FloodBlock(floodNext, args.flood, outbox);
      if (floodNext > args.flood) floodNext = 0;
    }
    // A flood keeps the board from reading commands until it is out.
    const bool reading = floodNext == 0;
    const short events =
        static_cast<short>((reading ? POLLIN : 0) | (outbox.Empty() ? 0 : POLLOUT));
    pollfd p[2] = {{master, events, 0}, {clients.Fd(), POLLIN, 0}};
    if (ppoll(p, 2, nullptr, &waitMask) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (p[1].revents != 0) {
      // The board acts on what the program that went had sent, but what that program did
      // not read is not for the next one, nor is a line it left unfinished. Done before
      // anything slower, so the next program's first bytes are not taken for the last's.
      switch (clients.Closed()) {
        case korvane::sim::ClientWatch::Change::AllClosed:
          // Nobody has opened it since: all that waits is the last program's.
          for (int i = 0; i < 64 && !unplug && take(false) == Got::Bytes; ++i) {
          }
          [[fallthrough]];
        case korvane::sim::ClientWatch::Change::ReplacedByAnother:
          outbox.Drop();
          board.DropUnfinishedLine();
          floodNext = 0;
          tcflush(slave, TCIFLUSH);
          break;
        case korvane::sim::ClientWatch::Change::None:
          break;
      }
      clients.ClearLeftExclusiveMode();
      continue;
    }
    if ((p[0].revents & POLLOUT) != 0 && !outbox.Send(master)) break;
    if (reading && (p[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && take(true) == Got::Failed)
      break;
  }
  // The answers before an unplug go out as far as the terminal takes them.
  if (unplug) outbox.Send(master);

  close(master);
  close(slave);
  if (record >= 0 && close(record) != 0 && status == 0) recordFailed();
  return status;
}
