// SPDX-License-Identifier: MIT
#include "app/program.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>

#include "app/main_form.h"
#include "base/release.h"
#include "ui/app_icon.h"
#include "ui/display_guard.h"
#include "ui/main_window.h"
#include "ui/qt_services.h"

namespace korvane {

namespace {

// The signals that stop the program, and the pipe through which their handler hands them to
// the event loop, where the window may be closed.
constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};
int stopPipe[2] = {-1, -1};

void ForwardStopSignal(int signal) {
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  if (write(stopPipe[1], &number, 1) < 0) {
    // A full pipe already holds a stop request.
  }
  errno = saved;
}

// Installs the handler, except for a signal that the program was started ignoring (a job in
// the background of a script ignores SIGINT, nohup SIGHUP): that one stays ignored.
bool CatchStopSignals() {
  if (pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  for (const int signal : kStopSignals) {
    struct sigaction action {};
    if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) continue;
    action.sa_handler = ForwardStopSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
  }
  return true;
}

}  // namespace

int RunProgram(int argc, char** argv, const std::function<void(TForm1&)>& shown) {
  // Caught before the toolkit starts, so a stop request that comes meanwhile waits in the pipe.
  const bool catching = CatchStopSignals();
  // The program takes no arguments: the toolkit sees only its name, so that none of its own
  // options (-qwindowtitle, -style, ...) changes the window. The core's decimal conversions
  // do not depend on the C locale that Qt sets from the user.
  int name = std::min(argc, 1);
  const std::unique_ptr<QApplication> app = MakeApplication(name, argv);
  app->setWindowIcon(AppIcon());
  // Lets the desktop match the window to its desktop entry and icon.
  QGuiApplication::setDesktopFileName(QLatin1String(kAppId));
  QtServices services;
  TForm1 form(services);
  MainWindow window(form);
  form.RaiseCreate();
  window.show();
  // From the event loop, a nested one too (a box, a pacing pause): no line is half written
  // then. The window closes as the user closes it, and the program ends by the signal.
  std::unique_ptr<QSocketNotifier> stops;
  if (catching) {
    stops = std::make_unique<QSocketNotifier>(stopPipe[0], QSocketNotifier::Read);
    QObject::connect(stops.get(), &QSocketNotifier::activated, [&window] {
      unsigned char signal = 0;
      if (read(stopPipe[0], &signal, 1) != 1) return;
      window.close();
      ::signal(signal, SIG_DFL);
      raise(signal);
    });
  }
  if (shown) shown(form);
  // Closing during a pacing pause lets that handler run to its end first: exec() returns
  // only when the stack has unwound back to it. Then the window goes before the form.
  return app->exec();
}

}  // namespace korvane
