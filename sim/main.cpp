// korvane-sim: a simulated generator board on a pseudo-terminal.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/posix_io.h"
#include "link/com_names.h"
#include "sim/board.h"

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
    } else {
      Usage(("unknown option or missing value: " + option).c_str());
    }
  }
  return args;
}

// A directory of ours that nobody else may write to; false when that cannot be had.
bool PrivateDir(const std::string& dir) {
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info {};
  if (lstat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid())
    return false;
  return (info.st_mode & 07777) == 0700 || chmod(dir.c_str(), 0700) == 0;
}

// Makes COMn lead to the terminal end; returns the link's path, empty when it failed.
std::string Register(int com, const std::string& slavePath) {
  const std::string dir = korvane::VirtualPortDir();
  const std::string parent = dir.substr(0, dir.rfind('/'));
  // The runtime directory is normally there already; it is made only when missing.
  if (mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST) return {};
  if (!PrivateDir(dir)) return {};
  const std::string link = dir + "/COM" + std::to_string(com);
  struct stat info {};
  // A link left behind by a board that was killed outright is replaced.
  if (lstat(link.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) unlink(link.c_str());
  if (symlink(slavePath.c_str(), link.c_str()) != 0) return {};
  return link;
}

// Removes the link only while it is still ours.
void Unregister(const std::string& link, const std::string& slavePath) {
  if (link.empty()) return;
  char target[PATH_MAX];
  const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
  if (n > 0 && std::string(target, static_cast<size_t>(n)) == slavePath) unlink(link.c_str());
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

  const std::string link = Register(args.com, slavePath);
  if (link.empty())
    std::fprintf(stderr, "korvane-sim: cannot register COM%d: %s\n", args.com,
                 std::strerror(errno));
  // Registered first, so whoever reads the path can open the name at once.
  std::printf("%s\n", name);
  std::fflush(stdout);

  korvane::sim::BoardLogic board(args.board);
  bool unplug = args.unplugAfter == 0;
  bool flooded = false;
  while (!stopRequested && !unplug) {
    pollfd p{master, POLLIN, 0};
    if (ppoll(&p, 1, nullptr, &waitMask) < 0) {
      if (errno == EINTR) continue;
      break;
    }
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

  Unregister(link, slavePath);
  close(master);
  close(slave);
  if (record >= 0) close(record);
  return 0;
}
