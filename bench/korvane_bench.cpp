// The program's speed against its references, measured in one run and printed as one table:
// the real window and Qt services with korvane-sim, a pseudo-terminal flood, and the
// start-up and bare programs built beside this one.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/main_form.h"
#include "bench/clock.h"
#include "tests/support/pty_peer.h"
#include "tests/support/sim_process.h"
#include "ui/main_window.h"
#include "ui/qt_services.h"

extern char** environ;

namespace korvane::bench {
namespace {

constexpr int kCom = 11;               // registered in a runtime directory of this run
constexpr double kLineRate = 11520.0;  // bytes per second at 115200 baud, 8N1

struct Row {
  std::string measure;
  std::string program;
  std::string reference;
  double ratio;
  std::string target;
  bool met;
};

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// What a child program printed.
struct ChildRun {
  std::string output;
};

ChildRun RunChild(const std::string& path, const char* argument = nullptr) {
  int out[2];
  ChildRun run;
  if (pipe(out) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>(argument), nullptr};
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  char buffer[256];
  for (ssize_t n; rc == 0 && (n = read(out[0], buffer, sizeof buffer)) > 0;)
    run.output.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  if (rc == 0) waitpid(pid, &status, 0);
  return run;
}

// Bytes that a process has read from any descriptor so far.
long BytesRead(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string key;
  long value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return -1;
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

class Bench {
 public:
  Bench() : window_(form_) {
    services_.onBox = [this](QMessageBox& box) {
      boxes_.push_back(box.text().toStdString());
      box.accept();
    };
    form_.RaiseCreate();
    window_.show();
    RunUntil([this] { return window_.windowHandle() && window_.windowHandle()->isExposed(); });
  }

  void Plug() {
    sim_.emplace(KORVANE_SIM_PATH, std::vector<std::string>{"--com", std::to_string(kCom)});
    form_.CB_ComPort.UserPick(kCom - 1);
    form_.BtnOpen.UserClick();
  }

  // One pacing pause with the port open and nothing happening.
  double IdlePause() {
    return MedianSeconds(7, [this] {
      for (int i = 0; i < kPausePasses; ++i) services_.ProcessMessages();
    });
  }

  // The program's pause against the bare loops, measured in turns so that both see the
  // same machine.
  void IdlePass() {
    std::vector<double> program, bare, bareWindow;
    for (int round = 0; round < 3; ++round) {
      bare.push_back(std::stod(RunChild(KORVANE_BARE_LOOP_PATH).output));
      program.push_back(IdlePause());
      bareWindow.push_back(std::stod(RunChild(KORVANE_BARE_LOOP_PATH, "window").output));
    }
    const double pause = Median(program);
    auto perPass = [](double p) { return Format("%.0f ns", p / kPausePasses * 1e9); };
    Add({"idle pass of event processing", perPass(pause),
         perPass(Median(bare)) + " bare QCoreApplication loop", pause / Median(bare), "<= 1.1",
         pause / Median(bare) <= 1.1});
    Add({"idle pass of event processing", perPass(pause),
         perPass(Median(bareWindow)) + " bare loop, empty window shown", pause / Median(bareWindow),
         "(for the note)", true});
  }

  // An upload against the pacing pauses measured just before and after it.
  void Upload(int values) {
    const int widthIndex = values == 128 ? 6 : 11;
    if (form_.CB_Width.ItemIndex() != widthIndex) form_.CB_Width.UserPick(widthIndex);
    std::string list;
    for (int i = 0; i < values; ++i) list += std::to_string(i * 4095 / (values - 1)) + "\r\n";
    form_.M_Waveform.UserSetText(list);
    form_.BtnCheck.UserClick();

    long expected = std::to_string(form_.WaveBits).size() + 16 + 1;  // USER_WAVE_WIDTH=w
    expected += 16 + 17 + 15;                                        // START, VERIFY, STOP
    for (int i = 0; i < values; ++i) expected += 2 * (3 + form_.M_Waveform.Line(i).size() + 1);

    const double pauseBefore = IdlePause();
    boxes_.clear();
    const long before = BytesRead(sim_->Pid());
    const double start = Now();
    form_.BtnWaveSend.UserClick();
    const double wall = Now() - start;
    // The verdict comes once the board has read the last line.
    RunUntil([this] { return !boxes_.empty(); });
    const long wire = BytesRead(sim_->Pid()) - before;
    const double pause = (pauseBefore + IdlePause()) / 2;

    const double pauses = (2.0 * values + 4) * pause;
    const std::string what = "upload of " + std::to_string(values) + " values";
    Add({what + ": wall time", Format("%.3f s", wall), Format("%.3f s of pauses", pauses),
         wall / pauses, "<= 1.05", wall / pauses <= 1.05});
    const bool verified = boxes_ == std::vector<std::string>{"Data Verify : ok"};
    Add({what + ": bytes on the wire", std::to_string(wire) + (verified ? ", verified" : ""),
         std::to_string(expected) + " expected", static_cast<double>(wire) / expected, "= 1",
         wire == expected && verified});
  }

  void IdleCpu(const std::string& what) {
    const double start = CpuSeconds();
    RunEventLoop(5.0);
    const double percent = (CpuSeconds() - start) / 5.0 * 100.0;
    Add({"CPU over 5 s, " + what, Format("%.2f %% of a core", percent), "1 % of a core",
         percent / 1.0, "< 1", percent < 1.0});
  }

  void Unplug() {
    sim_->Stop(SIGTERM);
    RunUntil([this] { return !form_.ComPort.Receiving(); });
  }

  void Receiver() {
    constexpr int kLines = 100000;
    form_.BtnClose.UserClick();
    PtyPeer peer;
    OpenOn(form_, peer);
    form_.CB_RX.UserSetChecked(true);
    form_.LB_RX.Clear();
    std::string flood;
    char line[32];
    for (int i = 0; i < kLines; ++i) {
      std::snprintf(line, sizeof line, "LINE=%06d\r\n", i);
      flood += line;
    }
    const double start = Now();
    std::thread board([&] { peer.Write(flood); });
    const auto& items = form_.LB_RX.Items();
    RunUntil([&] { return items.size() >= static_cast<size_t>(kLines); }, 120.0);
    const double seconds = Now() - start;
    board.join();
    long lost = kLines - static_cast<long>(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
      std::snprintf(line, sizeof line, "LINE=%06zu", i);
      if (items[i] != line) ++lost;
    }
    const double rate = flood.size() / seconds;
    Add({"receiver throughput, pseudo-terminal flood",
         Format("%.0f bytes/s", rate) + ", " + std::to_string(lost) + " lines lost",
         "11520 bytes/s line rate", rate / kLineRate, ">= 100, none lost",
         rate / kLineRate >= 100 && lost == 0});
    form_.CB_RX.UserSetChecked(false);
    form_.BtnClose.UserClick();
  }

  void StartUp() {
    std::vector<double> program, bare, programMemory, bareMemory;
    for (int i = 0; i < 5; ++i) {
      for (auto [path, times, memory] :
           {std::tuple{KORVANE_PROBE_PATH, &program, &programMemory},
            std::tuple{KORVANE_BARE_WINDOW_PATH, &bare, &bareMemory}}) {
        const double start = Now();
        double shown = 0;
        long peakKiB = 0;
        std::sscanf(RunChild(path).output.c_str(), "%lf %ld", &shown, &peakKiB);
        times->push_back(shown - start);
        memory->push_back(peakKiB / 1024.0);
      }
    }
    const double time = Median(program), bareTime = Median(bare);
    Add({"start-up to the window shown", Format("%.0f ms", time * 1e3),
         Format("%.0f ms bare window", bareTime * 1e3), time / bareTime, "<= 1.3",
         time / bareTime <= 1.3});
    const double memory = Median(programMemory), bareMem = Median(bareMemory);
    Add({"peak memory", Format("%.1f MiB", memory), Format("%.1f MiB bare window", bareMem),
         memory / bareMem, "<= 1.2", memory / bareMem <= 1.2});
  }

  void Print() const {
    std::printf("| measure | program | against | ratio | target | met |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (const Row& r : rows_)
      std::printf("| %s | %s | %s | %.3f | %s | %s |\n", r.measure.c_str(), r.program.c_str(),
                  r.reference.c_str(), r.ratio, r.target.c_str(), r.met ? "yes" : "no");
  }

  bool AllMet() const {
    for (const Row& r : rows_)
      if (!r.met) return false;
    return true;
  }

 private:
  void Add(Row row) {
    std::fprintf(stderr, "%s: %.3f\n", row.measure.c_str(), row.ratio);
    rows_.push_back(std::move(row));
  }

  QtServices services_;
  TForm1 form_{services_};
  MainWindow window_;
  std::optional<SimProcess> sim_;
  std::vector<std::string> boxes_;
  std::vector<Row> rows_;
};

}  // namespace
}  // namespace korvane::bench

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  korvane::bench::Bench bench;
  bench.Plug();
  bench.IdlePass();
  bench.Upload(128);
  bench.Upload(4096);
  bench.IdleCpu("port open and idle");
  bench.Unplug();
  bench.IdleCpu("after an unplug");
  bench.Receiver();
  bench.StartUp();
  bench.Print();
  return bench.AllMet() ? 0 : 1;
}
