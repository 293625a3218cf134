// SPDX-License-Identifier: MIT
#include "link/port_holders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>

#include "base/system_io_posix.h"

namespace korvane {

namespace {

constexpr unsigned kPtyMultiplexerMajor = 5;
constexpr unsigned kPtyMultiplexerMinor = 2;
// Linux's numbers: major 5 holds /dev/tty (0) and /dev/console (1); major 4 the virtual
// terminals below minor 64, the serial ports from there on.
constexpr unsigned kTtyAuxMajor = 5;
constexpr unsigned kConsoleMinor = 1;
constexpr unsigned kVirtualTerminalMajor = 4;
constexpr unsigned kFirstSerialMinor = 64;
constexpr const char* kPtsDir = "/dev/pts/";

// A file of the proc tree, read with plain system calls: its process may end at any moment,
// and a read then fails (ESRCH), which must leave only an empty text, never an exception.
// Its text is made in one piece and ends with a line end, so a read that leaves the buffer
// room after one is the end: no further read to learn it.
std::string ProcFile(const std::string& file) {
  std::string text;
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[1024];
  ssize_t n;
  while ((n = RetryInterrupted([&] { return read(fd, buffer, sizeof buffer); })) > 0) {
    text.append(buffer, static_cast<size_t>(n));
    if (static_cast<size_t>(n) < sizeof buffer && text.back() == '\n') break;
  }
  close(fd);
  return text;
}

std::string FirstLine(const std::string& file) {
  const std::string text = ProcFile(file);
  return text.substr(0, text.find('\n'));
}

// The device number in the form /proc/<pid>/stat writes it.
bool SameDevice(unsigned long encoded, dev_t rdev) {
  const unsigned long major = (encoded >> 8) & 0xfff;
  const unsigned long minor = (encoded & 0xff) | ((encoded >> 12) & 0xfff00);
  return encoded != 0 && major == ::major(rdev) && minor == ::minor(rdev);
}

// A kernel thread has no descriptors and no terminal (PF_KTHREAD in the flags).
constexpr unsigned long kKernelThread = 0x00200000;

// What the checks take from /proc/<pid>/stat: field 7, the controlling terminal, and field 9,
// the flags, counted after the command name in parentheses, which may itself hold blanks
// and parentheses.
struct ProcessStat {
  unsigned long terminal = 0;
  bool kernelThread = false;
};
ProcessStat ReadProcessStat(const std::string& statFile) {
  ProcessStat result;
  const std::string stat = ProcFile(statFile);
  const size_t end = stat.rfind(')');
  if (end == std::string::npos) return result;
  std::istringstream fields(stat.substr(end + 1));
  std::string state;
  long parent = 0, group = 0, session = 0, foreground = 0;
  unsigned long flags = 0;
  if (!(fields >> state >> parent >> group >> session >> result.terminal)) return {};
  if (fields >> foreground >> flags) result.kernelThread = (flags & kKernelThread) != 0;
  return result;
}

// The pseudo-terminal number that a descriptor of the multiplexer stands for, from its
// "tty-index:" line; -1 when it has none.
int PtyIndexOf(const std::string& fdinfoFile) {
  std::istringstream in(ProcFile(fdinfoFile));
  std::string key;
  int index = -1;
  while (in >> key) {
    if (key == "tty-index:") {
      in >> index;
      return index;
    }
  }
  return -1;
}

struct ProcessFds {
  bool holdsTerminal = false;
  bool holdsMaster = false;
};

// Hands each entry of the directory open as dirFd but "." and ".." to take, until take
// returns false. A directory of the proc tree stops giving entries only when the next one
// does not fit: where one call left room for an entry of the longest name, no further call
// is needed to learn the end.
template <typename Take>
void ForEachEntry(int dirFd, Take take) {
  alignas(dirent64) char buffer[32768];
  for (;;) {
    const ssize_t n = getdents64(dirFd, buffer, sizeof buffer);
    if (n <= 0) return;
    for (ssize_t at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      at += entry->d_reclen;
      if (entry->d_name[0] != '.' && !take(entry->d_name)) return;
    }
    if (sizeof buffer - static_cast<size_t>(n) >= sizeof(dirent64)) return;
  }
}

// What one process's descriptors show; false when they cannot be read.
bool ReadFds(const std::string& pidDir, const TerminalId& terminal, ProcessFds& found) {
  const int dirFd = open((pidDir + "/fd").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return errno == ENOENT;  // gone meanwhile: holds nothing
  ForEachEntry(dirFd, [&](const char* name) {
    char target[PATH_MAX];
    const ssize_t n = readlinkat(dirFd, name, target, sizeof target - 1);
    // Access to a process's links is granted or refused for all of them at once.
    if (n < 0 && (errno == EACCES || errno == EPERM)) return false;
    if (n <= 0) return true;
    const std::string link(target, static_cast<size_t>(n));
    if (link == terminal.path) {
      // The name may be that of another instance of the pseudo-terminal file system; where
      // the link leads to a device, the device decides. One that leads nowhere belongs to a
      // process that has just ended.
      struct stat info {};
      if (fstatat(dirFd, name, &info, 0) == 0 &&
          (!S_ISCHR(info.st_mode) || (info.st_dev == terminal.dev && info.st_ino == terminal.ino)))
        found.holdsTerminal = true;
    } else if (terminal.ptyIndex >= 0 && (link == "/dev/ptmx" || link == "/dev/pts/ptmx") &&
               PtyIndexOf(pidDir + "/fdinfo/" + name) == terminal.ptyIndex) {
      found.holdsMaster = true;
    }
    return true;
  });
  close(dirFd);
  return true;
}

// What one process shows of the terminal; its name only where it holds it somehow.
struct ProcessLook {
  bool controlling = false;
  bool master = false;
  bool open = false;
  bool fdsRead = true;
  std::string name;
};

constexpr size_t kProcessesPerThread = 64;
constexpr size_t kMostThreads = 4;

// self counts only as a process whose controlling terminal it is.
ProcessLook LookAt(const std::string& pidDir, const TerminalId& terminal, bool self) {
  ProcessLook look;
  const ProcessStat stat = ReadProcessStat(pidDir + "/stat");
  look.controlling = SameDevice(stat.terminal, terminal.rdev);
  if (!self && !stat.kernelThread) {
    ProcessFds found;
    look.fdsRead = ReadFds(pidDir, terminal, found);
    look.master = found.holdsMaster;
    look.open = found.holdsTerminal && !found.holdsMaster;
  }
  if (look.controlling || look.master || look.open) look.name = FirstLine(pidDir + "/comm");
  return look;
}

}  // namespace

bool IsPtyMultiplexer(dev_t rdev) {
  return ::major(rdev) == kPtyMultiplexerMajor && ::minor(rdev) == kPtyMultiplexerMinor;
}

bool IsSystemTerminal(dev_t rdev) {
  return (::major(rdev) == kTtyAuxMajor && ::minor(rdev) <= kConsoleMinor) ||
         (::major(rdev) == kVirtualTerminalMajor && ::minor(rdev) < kFirstSerialMinor);
}

bool IdentifyTerminal(int fd, const std::string& path, TerminalId& id) {
  struct stat info {};
  return fstat(fd, &info) == 0 && S_ISCHR(info.st_mode) && DescribeNode(info, path, id);
}

bool DescribeNode(const struct stat& info, const std::string& path, TerminalId& id) {
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return false;
  id.path = real;
  std::free(real);
  id.rdev = info.st_rdev;
  id.dev = info.st_dev;
  id.ino = info.st_ino;
  id.ptyIndex = -1;
  if (id.path.starts_with(kPtsDir)) {
    const std::string number = id.path.substr(std::string(kPtsDir).size());
    if (!number.empty() && number.find_first_not_of("0123456789") == std::string::npos)
      id.ptyIndex = std::stoi(number);
  }
  return true;
}

TerminalHolders FindHolders(const HolderRoots& roots, const TerminalId& terminal, pid_t self) {
  TerminalHolders holders;
  DIR* dir = opendir(roots.proc.c_str());
  if (dir == nullptr) {
    holders.complete = false;
    return holders;
  }
  std::vector<std::string> pids;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (!name.empty() && name.size() < 10 &&
        name.find_first_not_of("0123456789") == std::string::npos)
      pids.push_back(name);
  }
  closedir(dir);

  // Each process is looked at on its own, so a few threads share them: most of the time goes
  // to the kernel's making of each process's files, which runs on as many cores.
  std::vector<ProcessLook> looks(pids.size());
  std::atomic<size_t> next{0};
  const auto lookAtTheRest = [&] {
    for (size_t i; (i = next++) < pids.size();)
      looks[i] = LookAt(roots.proc + "/" + pids[i], terminal, std::stoi(pids[i]) == self);
  };
  const size_t cores = std::max(1u, std::thread::hardware_concurrency());
  const size_t threads =
      std::clamp<size_t>(pids.size() / kProcessesPerThread, 1, std::min(kMostThreads, cores));
  std::vector<std::thread> helpers;
  try {
    for (size_t t = 1; t < threads; ++t) helpers.emplace_back(lookAtTheRest);
  } catch (const std::system_error&) {
    // No thread to be had: those that run take its share.
  }
  lookAtTheRest();
  for (std::thread& helper : helpers) helper.join();

  for (size_t i = 0; i < pids.size(); ++i) {
    const ProcessLook& look = looks[i];
    if (!look.fdsRead) holders.complete = false;
    const ProcessRef ref{static_cast<pid_t>(std::stoi(pids[i])), look.name};
    if (look.controlling) holders.controlling.push_back(ref);
    if (look.master) {
      holders.masters.push_back(ref);
    } else if (look.open) {
      holders.open.push_back(ref);
    }
  }
  return holders;
}

}  // namespace korvane
