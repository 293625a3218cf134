// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "base/task_poster.h"

namespace korvane {

enum class FileDialogKind { Open, Save };

// How the bytes of an error box's text are read: the window's own texts are Latin-1; a text
// that names a file is in the system's encoding, as the file's name is on disk.
enum class TextEncoding { Latin1, System };

// What a file dialog is set up with before it is shown.
struct FileDialogRequest {
  FileDialogKind kind = FileDialogKind::Open;
  std::string initialDir;
  std::string defaultExt;
  std::string filter;
  std::string fileName;  // proposed: the name last chosen in this dialog
};

// What the logic needs of the application around the window. Every call except
// ExecutablePath and PostToUiThread processes pending events, so handlers can run inside it.
class AppServices : public TaskPoster {
 public:
  // Handles every pending event, then returns at once; never waits for one to come.
  virtual void ProcessMessages() = 0;
  // Modal box with one OK button and no icon.
  virtual void ShowMessage(const std::string& text) = 0;
  // Modal box with the stop icon; text is already in its final form.
  virtual void ShowError(const std::string& text, TextEncoding encoding) = 0;
  // Modal file dialog; the full name of the chosen file, or nothing when cancelled.
  virtual std::optional<std::string> RunFileDialog(const FileDialogRequest& request) = 0;
  // Full path of the program's executable.
  virtual std::string ExecutablePath() = 0;
};

}  // namespace korvane
