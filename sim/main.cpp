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

#include "app/posix_io.h"
#include "sim/board.h"
#include "sim/exclusive_reset.h"
#include "sim/port_name.h"

namespace {

volatile sig_atomic_t stopRequested = 0;

void RequestStop(int) {
  stopRequested = 1;
}

struct Arguments {
  int com = 20;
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
    } else if (option == "--com" && hasValue) {
      args.com = static_cast<int>(Number(argv[++i], 1, 20));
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

// Lines "LINE=1" to "LINE=count", each ended by CR LF, written in large blocks.
bool Flood(int fd, long count) {
  std::string block;
  for (long i = 1; i <= count; ++i) {
    block += "LINE=" + std::to_string(i) + "\r\n";
    if (block.size() < 65536 && i < count) continue;
    if (!korvane::WriteAll(fd, block.data(), block.size())) return false;
    block.clear();
  }
  return true;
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
  // Blocked except inside ppoll, so a stop request is never missed.
  sigprocmask(SIG_BLOCK, &stopSignals, &waitMask);
  sigdelset(&waitMask, SIGINT);
  sigdelset(&waitMask, SIGTERM);
  sigdelset(&waitMask, SIGHUP);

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
  korvane::sim::ExclusiveReset exclusiveReset(slave, slavePath);
  // Registered first, so whoever reads the path can open the name at once.
  std::printf("%s\n", name);
  std::fflush(stdout);

  korvane::sim::BoardLogic board(args.board);
  bool unplug = args.unplugAfter == 0;
  bool flooded = false;
  while (!stopRequested && !unplug) {
    pollfd p[2] = {{master, POLLIN, 0}, {exclusiveReset.Fd(), POLLIN, 0}};
    if (ppoll(p, 2, nullptr, &waitMask) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (p[1].revents != 0) exclusiveReset.Closed();
    if (p[0].revents == 0) continue;
    char buffer[4096];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    if (record >= 0 && !korvane::WriteAll(record, buffer, static_cast<size_t>(n))) break;
    // Byte by byte, so the unplug comes right after the line that reaches the count.
    for (ssize_t i = 0; i < n && !unplug; ++i) {
      const std::string answer = board.Receive(std::string_view(buffer + i, 1));
      unplug = args.unplugAfter >= 0 && board.LinesReceived() >= args.unplugAfter;
      if (!unplug && !korvane::WriteAll(master, answer.data(), answer.size())) break;
      if (args.flood > 0 && board.LinesReceived() == 1 && !flooded) {
        flooded = true;
        if (!Flood(master, args.flood)) break;
      }
    }
  }

  close(master);
  close(slave);
  if (record >= 0) close(record);
  return 0;
}
