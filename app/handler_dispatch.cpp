// SPDX-License-Identifier: MIT
#include "app/handler_dispatch.h"

#include <exception>

#include "base/errors.h"

namespace korvane {

// Runs handlers behind a catch for std::exception, so such an error becomes a box; the helpers
// form the box's text and the title.
void RunHandler(AppServices& app, const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    const bool namesAFile = dynamic_cast<const EFileError*>(&e) != nullptr;
    app.ShowError(ErrorBoxText(e.what()), namesAFile ? TextEncoding::System : TextEncoding::Latin1);
  }
}

std::string ErrorBoxText(const std::string& message) {
  // Compared as unsigned, so bytes from 0x80 up also get the full stop. "Failed" becomes
  // "Failed."; "Failed!" stays.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

std::string ApplicationTitle(const std::string& executablePath) {
  // Without a separator, npos + 1 wraps to 0 and the whole path is kept.
  std::string name = executablePath.substr(executablePath.find_last_of("/\\") + 1);
  name = name.substr(0, name.find('.'));
  // ASCII only, so the C locale of the moment plays no part.
  for (size_t i = 1; i < name.size(); ++i)
    if (name[i] >= 'A' && name[i] <= 'Z') name[i] = static_cast<char>(name[i] - 'A' + 'a');
  return name;
}

}  // namespace korvane
