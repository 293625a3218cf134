// SPDX-License-Identifier: MIT
#include "ui/display_guard.h"

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace korvane {

namespace {

// What the toolkit said while the application was being made, held back until it is known
// whether a display was found.
struct Said {
  QtMsgType type;
  QByteArray category;
  QString text;
};
std::vector<Said> held;
QtMessageHandler before = nullptr;

QByteArray Shown(const char* variable) {
  const QByteArray value = qgetenv(variable);
  return value.isEmpty() ? QByteArray(variable) + " not set"
                         : QByteArray(variable) + "=\"" + value + "\"";
}

void Replay() {
  for (const Said& said : std::exchange(held, {}))
    before(said.type, QMessageLogContext(nullptr, 0, nullptr, said.category.constData()),
           said.text);
}

void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type != QtFatalMsg) {
    held.push_back({type, context.category, text});
    return;
  }
  const bool noDisplay =
      qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
  bool unreachable = false;
  for (const Said& said : held)
    unreachable = unreachable || said.text.contains(QLatin1String("could not connect to display"));
  if (noDisplay || unreachable) {
    std::fputs(NoDisplayMessage().constData(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
  }
  // Any other failure of the toolkit keeps its own words and its abort.
  Replay();
  before(type, context, text);
}

}  // namespace

QByteArray NoDisplayMessage() {
  return "korvane: no display found (" + Shown("DISPLAY") + ", " + Shown("WAYLAND_DISPLAY") +
         "): run it in a desktop session or under a virtual X server (xvfb-run korvane), or "
         "use korvane-cli for scripts\n";
}

std::unique_ptr<QApplication> MakeApplication(int& argc, char** argv) {
  before = qInstallMessageHandler(Hold);
  auto app = std::make_unique<QApplication>(argc, argv);
  qInstallMessageHandler(before);
  Replay();
  return app;
}

}  // namespace korvane
