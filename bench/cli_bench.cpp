// SPDX-License-Identifier: MIT
// korvane-cli's speed, printed as one table: the time from its start to the first byte on
// the wire against a program that only opens the device and writes, the holders' check it
// runs on every open, a sweep's schedule, and an upload of 4096 values paced by the board's
// replies and by time against the wire time of its bytes. Each run is a real korvane-cli
// against a pseudo-terminal that this process holds, or against korvane-sim.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/clock.h"
#include "bench/table.h"
#include "link/port_holders.h"
#include "tests/support/runtime_dir.h"
#include "tests/support/sim_process.h"
#include "tests/support/spawn.h"

namespace korvane::bench {
namespace {

constexpr double kLineRate = 11520.0;  // bytes per second at 115200 baud, 8N1
constexpr int kStartRuns = 21;
constexpr int kIdleProcesses = 200;  // beside the machine's own, for the holders' check
constexpr int kSweepPoints = 200;
constexpr int kSweepDwellMs = 15;
constexpr int kUploadValues = 4096;

// A pseudo-terminal whose master side this process holds, as a board would: the programs
// measured open its terminal end. This process keeps that end open too, as korvane-sim
// does, so a program's close never hangs the line up.
class Line {
 public:
  Line() {
    char name[128];
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) std::abort();
    termios raw{};
    tcgetattr(slave_, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave_, TCSANOW, &raw);
    path_ = name;
  }
  ~Line() {
    close(master_);
    close(slave_);
  }
  const std::string& Path() const { return path_; }
  // Reads what has come, timing each line end; false past the limit with nothing.
  bool Read(std::vector<double>& lineEnds, std::string& bytes, double limit) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(limit * 1000)) <= 0) return false;
    char buffer[4096];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    const double now = Now();
    for (ssize_t i = 0; i < n; ++i)
      if (buffer[i] == '\r') lineEnds.push_back(now);
    if (n > 0) bytes.append(buffer, static_cast<size_t>(n));
    return n > 0;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string path_;
};

// Starts the program with standard output and error on /dev/null (or file).
pid_t Start(const std::string& program, const std::vector<std::string>& arguments,
            const std::string& output = "/dev/null") {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const pid_t pid = Spawn(program, arguments, actions);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int Finish(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Seconds from the program's start to its first byte on the line; nothing on a failure.
std::optional<double> FirstByte(Line& line, const std::string& program,
                                const std::vector<std::string>& arguments) {
  std::vector<double> ends;
  std::string bytes;
  const double start = Now();
  const pid_t pid = Start(program, arguments);
  const bool came = line.Read(ends, bytes, 10);
  const double first = Now() - start;
  if (Finish(pid) != 0 || !came) return std::nullopt;
  while (line.Read(ends, bytes, 0.05)) {
  }
  return first;
}

int CountProcesses() {
  int count = 0;
  std::ifstream loadavg("/proc/loadavg");  // "0.1 0.2 0.3 running/total last"
  std::string a, b, c, tasks;
  loadavg >> a >> b >> c >> tasks;
  const size_t slash = tasks.find('/');
  if (slash != std::string::npos) count = std::atoi(tasks.c_str() + slash + 1);
  return count;
}

// Processes that only wait, for a process table of the size the check meets on a desktop.
class IdleProcesses {
 public:
  explicit IdleProcesses(int count) {
    for (int i = 0; i < count; ++i) {
      const pid_t pid = fork();
      if (pid == 0) {
        pause();
        _exit(0);
      }
      if (pid > 0) pids_.push_back(pid);
    }
  }
  ~IdleProcesses() {
    for (const pid_t pid : pids_) kill(pid, SIGKILL);
    for (const pid_t pid : pids_) waitpid(pid, nullptr, 0);
  }

 private:
  std::vector<pid_t> pids_;
};

// The system calls of one run, as strace -c -f counts them; nothing without strace.
std::optional<long> SystemCalls(const std::vector<std::string>& command) {
  const std::string file = PrivateRuntimeDir() + "/strace.txt";
  std::vector<std::string> arguments = {"-f", "-c", "-o", file};
  arguments.insert(arguments.end(), command.begin(), command.end());
  const pid_t pid = Start("/usr/bin/strace", arguments);
  if (pid < 0 || Finish(pid) != 0) return std::nullopt;
  std::ifstream in(file);
  for (std::string text; std::getline(in, text);) {
    std::istringstream words(text);
    std::vector<std::string> fields;
    for (std::string w; words >> w;) fields.push_back(w);
    if (!fields.empty() && fields.back() == "total" && fields.size() >= 4)
      return std::atol(fields[3].c_str());
  }
  return std::nullopt;
}

class CliBench {
 public:
  CliBench(std::string cli, std::string reference, std::string sim)
      : cli_(std::move(cli)), reference_(std::move(reference)), sim_(std::move(sim)) {}

  void StartUp() {
    IdleProcesses idle(kIdleProcesses);
    const int processes = CountProcesses();
    Line line;
    std::vector<double> mine, plain;
    for (int run = 0; run < kStartRuns; ++run) {
      if (auto t = FirstByte(line, cli_, {"--port", line.Path(), "--pause", "0", "send", "X"}))
        mine.push_back(*t);
      if (auto t = FirstByte(line, reference_, {line.Path()})) plain.push_back(*t);
    }
    const double m = Median(mine), p = Median(plain);
    table_.Add(
        {"start-up to the first byte on the wire, " + std::to_string(processes) + " processes",
         Format("%.2f ms", m * 1e3) + ", median of " + std::to_string(mine.size()),
         Format("%.2f ms", p * 1e3) + " a program that opens the device and writes",
         Format("%.2f", p > 0 ? m / p : 0), "informative: grows with the processes",
         p > 0 && mine.size() == kStartRuns});

    TerminalId terminal;
    const int fd = open(line.Path().c_str(), O_RDWR | O_NOCTTY);
    const bool known = fd >= 0 && IdentifyTerminal(fd, line.Path(), terminal);
    if (fd >= 0) close(fd);
    const double scan = MedianSeconds(21, [&] { FindHolders({}, terminal, getpid()); });
    table_.Add({"holders' check, one look through " + std::to_string(processes) + " processes",
                Format("%.2f ms", scan * 1e3), Format("%.2f ms", m * 1e3) + " the whole start-up",
                Format("%.2f", m > 0 ? scan / m : 0), "informative: its share of the start-up",
                known});

    const std::optional<long> calls =
        SystemCalls({cli_, "--port", line.Path(), "--pause", "0", "send", "X"});
    const std::optional<long> plainCalls = SystemCalls({reference_, line.Path()});
    while (true) {
      std::vector<double> ends;
      std::string bytes;
      if (!line.Read(ends, bytes, 0.05)) break;
    }
    table_.Add({"system calls from start to exit, " + std::to_string(processes) + " processes",
                calls ? std::to_string(*calls) : "not counted (no strace)",
                plainCalls ? std::to_string(*plainCalls) + " the plain program" : "-",
                calls && plainCalls ? Format("%.1f", double(*calls) / double(*plainCalls)) : "-",
                "informative", true});
  }

  void SweepSchedule() {
    Line line;
    std::vector<double> ends;
    std::string bytes;
    const pid_t pid =
        Start(cli_, {"--port", line.Path(), "sweep", "1000", "2000", "--steps",
                     std::to_string(kSweepPoints), "--dwell", std::to_string(kSweepDwellMs)});
    while (ends.size() < static_cast<size_t>(kSweepPoints) && line.Read(ends, bytes, 5)) {
    }
    const int status = Finish(pid);
    const bool all = status == 0 && ends.size() == static_cast<size_t>(kSweepPoints);
    double worst = 0;
    for (size_t k = 0; k < ends.size(); ++k)
      worst = std::max(worst, std::fabs(ends[k] - ends[0] - k * kSweepDwellMs * 1e-3));
    const double span = ends.empty() ? 0 : ends.back() - ends.front();
    const double ideal = (kSweepPoints - 1) * kSweepDwellMs * 1e-3;
    table_.Add({"sweep of " + std::to_string(kSweepPoints) + " points, " +
                    std::to_string(kSweepDwellMs) + " ms apart: first to last point",
                Format("%.2f ms", span * 1e3) + (all ? "" : " (points missing)"),
                Format("%.0f ms", ideal * 1e3) + " on schedule",
                Format("%+.2f ms", (span - ideal) * 1e3), "within 1 ms",
                all && std::fabs(span - ideal) <= 1e-3});
    table_.Add({"sweep of " + std::to_string(kSweepPoints) + " points: latest point",
                Format("%.2f ms", worst * 1e3) + " off its time", "1 ms",
                Format("%.2f", worst / 1e-3), "informative: the machine's load", all});
  }

  void Upload(const std::string& pace, const std::vector<std::string>& simOptions) {
    std::vector<std::string> options = {"--com", "19", "--record", PrivateRuntimeDir() + "/wire"};
    options.insert(options.end(), simOptions.begin(), simOptions.end());
    SimProcess sim(sim_, options);
    const std::string file = PrivateRuntimeDir() + "/values.csv";
    {
      std::ofstream out(file);
      for (int i = 0; i < kUploadValues; ++i) out << (i * 4095 / (kUploadValues - 1)) << "\r\n";
    }
    const std::string verdict = PrivateRuntimeDir() + "/verdict";
    const double start = Now();
    const pid_t pid =
        Start(cli_, {"--port", sim.SlavePath(), "--pace", pace, "upload", file}, verdict);
    const int status = Finish(pid);
    const double wall = Now() - start;
    std::ifstream said(verdict);
    std::string text;
    std::getline(said, text);
    struct stat wire {};
    stat((PrivateRuntimeDir() + "/wire").c_str(), &wire);
    const double wireTime = static_cast<double>(wire.st_size) / kLineRate;
    const bool verified = status == 0 && text == "Data Verify : ok";
    const std::string board = simOptions.empty() ? "korvane-sim" : "korvane-sim --answer-all";
    table_.Add(
        {"upload of " + std::to_string(kUploadValues) + " values, --pace " + pace + ", " + board,
         Format("%.3f s", wall) + (verified ? ", verified" : ", NOT verified"),
         Format("%.3f s", wireTime) + " wire time of its " + std::to_string(wire.st_size) +
             " bytes at 115200 baud",
         Format("%.3f", wireTime > 0 ? wall / wireTime : 0),
         pace == "reply" ? "<= 1.5" : "informative",
         verified && (pace != "reply" || wall / wireTime <= 1.5)});
  }

  const Table& Results() const { return table_; }

 private:
  std::string cli_, reference_, sim_;
  Table table_;
};

}  // namespace
}  // namespace korvane::bench

// With arguments, only those measures: start, sweep, upload.
int main(int argc, char** argv) {
  using namespace korvane::bench;
  signal(SIGPIPE, SIG_IGN);
  korvane::PrivateRuntimeDir();
  const auto wanted = [&](const char* part) {
    if (argc < 2) return true;
    for (int i = 1; i < argc; ++i)
      if (std::string(argv[i]) == part) return true;
    return false;
  };
  // Another korvane-cli (an older build, say) is measured in its place when named here.
  const char* cli = std::getenv("KORVANE_BENCH_CLI");
  CliBench bench(cli != nullptr ? cli : KORVANE_CLI_PATH, KORVANE_FIRST_BYTE_PATH,
                 KORVANE_SIM_PATH);
  if (wanted("start")) bench.StartUp();
  if (wanted("sweep")) bench.SweepSchedule();
  if (wanted("upload")) {
    bench.Upload("reply", {"--answer-all"});
    bench.Upload("time", {});
  }
  bench.Results().Print();
  return bench.Results().AllMet() ? 0 : 1;
}
