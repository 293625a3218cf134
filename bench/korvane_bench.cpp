// SPDX-License-Identifier: MIT
// The program's speed against its references, measured in one run and printed as one table:
// the real window and Qt services with korvane-sim, pseudo-terminal floods, the memo's worst
// case, and the start-up and reference programs built beside this one, on the offscreen
// platform and on X11. Run with "memo <length> [<pattern>]" or "flood <bytes>", it is one of
// its own child cases (bench/cases.h), which also serve to try other texts and sizes by hand.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/cases.h"
#include "bench/child.h"
#include "bench/clock.h"
#include "bench/plain_window.h"
#include "bench/proc.h"
#include "bench/program_window.h"
#include "bench/table.h"
#include "tests/support/pty_peer.h"
#include "tests/support/runtime_dir.h"
#include "tests/support/sim_process.h"
#include "ui/qt_services.h"
#include "waveform/waveform_file.h"
#include "waveform/waveform_width.h"

namespace korvane::bench {
namespace {

constexpr int kCom = 11;               // registered in a runtime directory of this run
constexpr double kLineRate = 11520.0;  // bytes per second at 115200 baud, 8N1
constexpr long kFloodBytes = 100'000'000;
constexpr double kMemoLimitSeconds = 60;

// A ratio as the table shows it. Where the program cannot be cheaper than its reference
// (the same passes, the same pauses), a figure below 1 is the machine's noise.
std::string Ratio(double ratio, bool floorOne = false) {
  const std::string shown = Format("%.3f", ratio);
  return shown + (floorOne && std::stod(shown) < 1.0 ? " (below 1: noise)" : "");
}

// The number at index among those after "key" on the first "key ..." line of a child's
// output, or nothing.
std::optional<double> Field(const std::string& output, const std::string& key, int index = 0) {
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(key + " ", 0) != 0) continue;
    std::istringstream words(line.substr(key.size()));
    double value = 0;
    for (int i = 0; i <= index; ++i)
      if (!(words >> value)) return std::nullopt;
    return value;
  }
  return std::nullopt;
}

// Every "key <number>" line's number.
std::vector<double> Fields(const std::string& output, const std::string& key) {
  std::vector<double> values;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(key + " ", 0) == 0) values.push_back(std::atof(line.c_str() + key.size()));
  return values;
}

// The rest of the first "key ..." line after its first skip words.
std::string Words(const std::string& output, const std::string& key, int skip) {
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(key + " ", 0) != 0) continue;
    size_t at = key.size();
    for (int i = 0; i < skip && at != std::string::npos; ++i) at = line.find(' ', at + 1);
    return at == std::string::npos ? std::string() : line.substr(at + 1);
  }
  return {};
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs the event loop as the program's main loop does, for the given seconds.
void RunEventLoop(double seconds) {
  QEventLoop loop;
  QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
  loop.exec();
}

// Runs the main loop until done() holds or the limit has passed; returns done().
template <typename Done>
bool RunUntil(Done done, double limit = 30.0) {
  QTimer wake;  // so the limit is seen while nothing else happens
  wake.start(50);
  const double end = Now() + limit;
  while (!done() && Now() < end) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return done();
}

std::string Self() {
  return QCoreApplication::applicationFilePath().toStdString();
}

// The instructions that a child counts between its callgrind start and stop; 0 on failure.
double Instructions(const std::vector<std::string>& argv, const Platform& platform) {
  const std::string file = "/tmp/korvane-bench-callgrind." + std::to_string(getpid());
  std::vector<std::string> command = {"valgrind",
                                      "-q",
                                      "--log-file=/dev/null",
                                      "--tool=callgrind",
                                      "--instr-atstart=no",
                                      "--callgrind-out-file=" + file};
  command.insert(command.end(), argv.begin(), argv.end());
  RunChild(command, platform, 600);
  std::ifstream out(file);
  double total = 0;
  for (std::string line; std::getline(out, line);)
    if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0)
      total = std::atof(line.c_str() + line.find(':') + 1);
  std::remove(file.c_str());
  return total;
}

class Bench {
 public:
  Bench() : program_(services_) {
    services_.onBox = [this](QMessageBox& box) {
      boxes_.push_back(box.text().toStdString());
      box.accept();
    };
  }

  // The plain reference must hold what the program's window holds, kind for kind.
  void WidgetKinds() {
    const auto plain = MakePlainWindow();
    const auto mine = bench::WidgetKinds(program_.window), theirs = bench::WidgetKinds(*plain);
    int count = 0, plainCount = 0;
    for (const auto& [kind, n] : mine) count += n;
    for (const auto& [kind, n] : theirs) plainCount += n;
    for (const auto& [kind, n] : mine)
      if (theirs.count(kind) == 0 || theirs.at(kind) != n)
        std::fprintf(stderr, "widget kind %s: program %d, plain %d\n", kind.c_str(), n,
                     theirs.count(kind) ? theirs.at(kind) : 0);
    table_.Add({"widgets of the window, by Qt class",
                std::to_string(count) + " in " + std::to_string(mine.size()) + " classes",
                std::to_string(plainCount) + " in the plain window",
                Ratio(1.0 * count / plainCount), "the same", mine == theirs});
  }

  // The program's pause against the plain window's, each in a process of its own, taken in
  // turns so that both see the same machine; then the instructions of one pause each. The
  // loops are the same on both sides and the machine's load only ever adds time, so each
  // side's least disturbed process, its lowest time, is compared.
  void IdlePass(const Platform& platform) {
    std::vector<double> program, plain;
    for (int round = 0; round < 8; ++round) {
      for (int side = 0; side < 2; ++side) {
        const bool mine = (side + round) % 2 == 0;
        const ChildRun run =
            RunChild({KORVANE_IDLE_LOOP_PATH, mine ? "program" : "plain"}, platform);
        if (const auto seconds = Field(run.output, "pause"))
          (mine ? program : plain).push_back(*seconds);
      }
    }
    auto perPass = [](const std::vector<double>& pauses) {
      if (pauses.empty()) return std::string("failed");
      return Format("%.0f ns", pauses.front() / kPausePasses * 1e9) +
             Format(" (median %.0f)", Median(pauses) / kPausePasses * 1e9);
    };
    std::sort(program.begin(), program.end());
    std::sort(plain.begin(), plain.end());
    const std::string where = std::string(" (") + platform.name + ")";
    const bool measured = !program.empty() && !plain.empty();
    const double ratio = measured ? program.front() / plain.front() : 0;
    table_.Add({"idle pass, wall time" + where, perPass(program), perPass(plain) + " plain window",
                Ratio(ratio, true), "<= 1.1", measured && ratio <= 1.1});

    const double mine = Instructions({KORVANE_IDLE_LOOP_PATH, "program"}, platform);
    const double theirs = Instructions({KORVANE_IDLE_LOOP_PATH, "plain"}, platform);
    const double counted = theirs > 0 ? mine / theirs : 0;
    table_.Add({"idle pass, instructions" + where, Format("%.0f", mine / kPausePasses),
                Format("%.0f plain window", theirs / kPausePasses), Ratio(counted, true), "<= 1.1",
                mine > 0 && theirs > 0 && counted <= 1.1});
  }

  void Plug() {
    sim_.emplace(KORVANE_SIM_PATH, std::vector<std::string>{"--com", std::to_string(kCom)});
    program_.form.CB_ComPort.UserPick(kCom - 1);
    program_.form.BtnOpen.UserClick();
  }

  // An upload against idle pauses of the same count, measured in turns with it in this
  // process: half of them before each upload, half after.
  void Upload(int values, int rounds) {
    TForm1& form = program_.form;
    const int widthIndex = WidthIndex(SmallestWidthFor(static_cast<size_t>(values)));
    if (form.CB_Width.ItemIndex() != widthIndex) form.CB_Width.UserPick(widthIndex);
    std::string list;
    for (int i = 0; i < values; ++i) list += std::to_string(i * 4095 / (values - 1)) + "\r\n";
    form.M_Waveform.UserSetText(list);
    form.BtnCheck.UserClick();

    long expected = std::to_string(form.WaveBits).size() + 16 + 1;  // USER_WAVE_WIDTH=w
    expected += 16 + 17 + 15;                                       // START, VERIFY, STOP
    for (int i = 0; i < values; ++i) expected += 2 * (3 + form.M_Waveform.Line(i).size() + 1);

    const int lines = 2 * values + 4;
    double wall = 0, idle = 0;
    long wire = 0;
    bool verified = true;
    for (int round = 0; round < rounds; ++round) {
      idle += IdlePauses(lines / 2);
      boxes_.clear();
      const long before = BytesRead(sim_->Pid());
      const double start = Now();
      form.BtnWaveSend.UserClick();
      wall += Now() - start;
      // The verdict comes once the board has read the last line.
      RunUntil([this] { return !boxes_.empty(); });
      wire = BytesRead(sim_->Pid()) - before;
      verified =
          verified && wire == expected && boxes_ == std::vector<std::string>{"Data Verify : ok"};
      idle += IdlePauses(lines - lines / 2);
    }
    const std::string what = "upload of " + std::to_string(values) + " values";
    const std::string times = rounds > 1 ? Format(", %.0f uploads", rounds) : "";
    table_.Add({what + ": wall time", Format("%.3f s", wall) + times,
                Format("%.3f s of ", idle) + std::to_string(lines * rounds) + " idle pauses",
                Ratio(wall / idle, true), "<= 1.05", wall / idle <= 1.05});
    table_.Add({what + ": bytes on the wire", std::to_string(wire) + (verified ? ", verified" : ""),
                std::to_string(expected) + " expected", Ratio(static_cast<double>(wire) / expected),
                "= 1", verified});
  }

  void IdleCpu(const std::string& what) {
    const double start = CpuSeconds();
    RunEventLoop(5.0);
    const double percent = (CpuSeconds() - start) / 5.0 * 100.0;
    table_.Add({"CPU over 5 s, " + what, Format("%.2f %% of a core", percent), "1 % of a core",
                Ratio(percent / 1.0), "< 1", percent < 1.0});
  }

  void Unplug() {
    sim_->Stop(SIGTERM);
    RunUntil([this] { return !program_.form.ComPort.Receiving(); });
  }

  void Receiver() {
    TForm1& form = program_.form;
    constexpr int kLines = 100000;
    form.BtnClose.UserClick();
    PtyPeer peer;
    OpenOn(form, peer);
    form.CB_RX.UserSetChecked(true);
    form.LB_RX.Clear();
    std::string flood;
    char line[32];
    for (int i = 0; i < kLines; ++i) {
      std::snprintf(line, sizeof line, "LINE=%06d\r\n", i);
      flood += line;
    }
    const double start = Now();
    std::thread board([&] { peer.Write(flood); });
    const auto& items = form.LB_RX.Items();
    RunUntil([&] { return items.size() >= static_cast<size_t>(kLines); }, 120.0);
    const double seconds = Now() - start;
    board.join();
    long lost = kLines - static_cast<long>(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
      std::snprintf(line, sizeof line, "LINE=%06zu", i);
      if (items[i] != line) ++lost;
    }
    const double rate = flood.size() / seconds;
    table_.Add({"receiver throughput, pseudo-terminal flood",
                Format("%.0f bytes/s", rate) + ", " + std::to_string(lost) + " lines lost",
                "11520 bytes/s line rate", Ratio(rate / kLineRate), ">= 100, none lost",
                rate / kLineRate >= 100 && lost == 0});
    form.CB_RX.UserSetChecked(false);
    form.BtnClose.UserClick();
  }

  // 100 MB of one reply line without its carriage return, then a verification reply.
  void ReplyFlood() {
    const ChildRun run =
        RunChild({Self(), "flood", std::to_string(kFloodBytes)}, kOffscreen, 300, 3L << 20);
    const double base = Field(run.output, "base").value_or(0);
    const auto seconds = Field(run.output, "done");
    const double growth =
        (seconds ? Field(run.output, "done", 1).value_or(0) : run.peakKiB - base) / 1024;
    const std::string box = Words(run.output, "done", 2);
    const std::string what = "reply of 100 MB without CR, then VERIFY=OK: ";
    const std::string end =
        seconds ? ", box \"" + box + "\"" : Format(", no box: stopped after %.0f s", run.seconds);
    const bool boxed = box == "Data Verify : ok";
    table_.Add({what + "peak memory", Format("+%.1f MiB", growth) + end, "16 MiB",
                Ratio(growth / 16), "< 1, the box shown", seconds && boxed && growth < 16});
    const double rate = seconds ? (kFloodBytes + 11) / *seconds : 0;
    table_.Add({what + "receiver throughput",
                seconds ? Format("%.0f bytes/s", rate) : "not measured", "11520 bytes/s line rate",
                Ratio(rate / kLineRate), ">= 100", rate / kLineRate >= 100});
  }

  // The longest line the memo takes, of one pattern, loaded into the window on X11.
  void MemoWorstCase(const MemoPattern& pattern) {
    const std::string length = std::to_string(kMaxWaveformFileSize);
    const ChildRun run = RunChild({Self(), "memo", length, pattern.text}, kX11, kMemoLimitSeconds);
    const auto load = Field(run.output, "load");
    const std::vector<double> keys = Fields(run.output, "key");
    const std::string what = "memo, one line of " + length + " " + pattern.name + " (X11): ";
    const std::string stopped = Format("over %.0f s (stopped)", kMemoLimitSeconds);
    table_.Add({what + "load, check, first paint", load ? Format("%.3f s", *load) : stopped, "1 s",
                load ? Ratio(*load) : "> " + Ratio(kMemoLimitSeconds), "<= 1", load && *load <= 1});
    const std::string keyText = keys.empty() ? (load ? stopped : "not reached")
                                             : Format("%.1f ms", Median(keys) * 1e3) +
                                                   Format(", median of %.0f", keys.size());
    table_.Add({what + "one keystroke afterwards", keyText, "50 ms",
                keys.empty() ? "-" : Ratio(Median(keys) / 0.05), "<= 1",
                keys.size() == 3 && Median(keys) <= 0.05});
  }

  // Alternating starts of the program and its two reference windows.
  void StartUp(const Platform& platform) {
    struct Side {
      std::vector<std::string> argv;
      std::vector<double> times, memory;
    };
    Side sides[] = {{{KORVANE_PROBE_PATH}, {}, {}},
                    {{KORVANE_REFERENCE_WINDOW_PATH, "label"}, {}, {}},
                    {{KORVANE_REFERENCE_WINDOW_PATH, "widgets"}, {}, {}}};
    for (int i = 0; i < 7; ++i) {
      for (Side& side : sides) {
        const double start = Now();
        const ChildRun run = RunChild(side.argv, platform, 30);
        double shown = 0;
        long peakKiB = 0;
        if (std::sscanf(run.output.c_str(), "%lf %ld", &shown, &peakKiB) != 2) continue;
        side.times.push_back(shown - start);
        side.memory.push_back(peakKiB / 1024.0);
      }
    }
    const std::string where = std::string(" (") + platform.name + ")";
    const double time = Median(sides[0].times), memory = Median(sides[0].memory);
    for (int i : {1, 2}) {
      const char* name = i == 1 ? " one-label window" : " plain window, same widgets";
      const double t = Median(sides[i].times), m = Median(sides[i].memory);
      table_.Add({"start-up to the window shown" + where, Format("%.1f ms", time * 1e3),
                  Format("%.1f ms", t * 1e3) + name, Ratio(time / t), "<= 1.3",
                  t > 0 && time / t <= 1.3});
      table_.Add({"peak memory" + where, Format("%.1f MiB", memory), Format("%.1f MiB", m) + name,
                  Ratio(memory / m), "<= 1.2", m > 0 && memory / m <= 1.2});
    }
  }

  const Table& Results() const { return table_; }

 private:
  // The seconds of count pacing pauses with the port open and nothing happening.
  double IdlePauses(int count) {
    const double start = Now();
    for (int pause = 0; pause < count; ++pause)
      for (int i = 0; i < kPausePasses; ++i) services_.ProcessMessages();
    return Now() - start;
  }

  QtServices services_;
  ProgramWindow program_;
  std::optional<SimProcess> sim_;
  std::vector<std::string> boxes_;
  Table table_;
};

}  // namespace
}  // namespace korvane::bench

int main(int argc, char** argv) {
  using namespace korvane::bench;
  QApplication app(argc, argv);
  if (argc > 2 && std::strcmp(argv[1], "memo") == 0)
    return argc > 3 && argv[3][0] != 0 ? RunMemoCase(std::strtoul(argv[2], nullptr, 10), argv[3])
                                       : RunMemoCase(std::strtoul(argv[2], nullptr, 10));
  if (argc > 2 && std::strcmp(argv[1], "flood") == 0) return RunFloodCase(std::atol(argv[2]));
  korvane::PrivateRuntimeDir();  // for this process, its boards and its children
  Bench bench;
  bench.WidgetKinds();
  for (const Platform& platform : {kOffscreen, kX11}) bench.IdlePass(platform);
  bench.Plug();
  bench.Upload(128, 3);
  bench.Upload(4096, 1);
  bench.IdleCpu("port open and idle");
  bench.Unplug();
  bench.IdleCpu("after an unplug");
  bench.Receiver();
  bench.ReplyFlood();
  for (const MemoPattern& pattern : MemoPatterns()) bench.MemoWorstCase(pattern);
  for (const Platform& platform : {kOffscreen, kX11}) bench.StartUp(platform);
  bench.Results().Print();
  return bench.Results().AllMet() ? 0 : 1;
}
