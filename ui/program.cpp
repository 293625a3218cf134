// SPDX-License-Identifier: MIT
#include "ui/program.h"

#include <QApplication>
#include <algorithm>

#include "app/main_form.h"
#include "app/release.h"
#include "ui/app_icon.h"
#include "ui/display_guard.h"
#include "ui/main_window.h"
#include "ui/qt_services.h"

namespace korvane {

int RunProgram(int argc, char** argv) {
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
  // Closing during a pacing pause lets that handler run to its end first: exec() returns
  // only when the stack has unwound back to it. Then the window goes before the form.
  return app->exec();
}

}  // namespace korvane
