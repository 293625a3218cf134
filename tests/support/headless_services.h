// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/app_services.h"
#include "base/task_queue.h"

namespace korvane {

// Application services without a display: an event queue of its own, and message boxes and
// file dialogs answered by what the test sets. A box or dialog runs nested passes of event
// processing while it is "open", the way a modal loop does.
class HeadlessServices : public AppServices {
 public:
  void ProcessMessages() override;
  void ShowMessage(const std::string& text) override;
  void ShowError(const std::string& text, TextEncoding) override;
  std::optional<std::string> RunFileDialog(const FileDialogRequest& request) override;
  std::string ExecutablePath() override { return executablePath; }
  void PostToUiThread(std::function<void()> task) override;

  // The main loop: runs passes, waiting for posted tasks in between, until done() holds or
  // the limit has passed. Returns done().
  bool RunUntil(const std::function<bool()>& done,
                std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Tasks posted and not yet run.
  size_t Pending();

  std::string executablePath = "/opt/korvane/bin/korvane";
  long passes = 0;
  // Runs at the start of every pass, before the posted tasks: a test acts "during" a pause.
  std::function<void()> onPass;
  // Runs while a message box or the error box is open; without it the box runs one nested
  // pass and is closed.
  std::function<void(const std::string& text)> onBox;
  std::vector<std::string> messages;  // message box texts, in order
  std::vector<std::string> errors;    // error box texts, in order
  std::vector<FileDialogRequest> dialogs;
  // One answer per dialog shown: a full file name, or nullopt to cancel. None left: cancel.
  std::deque<std::optional<std::string>> dialogAnswers;
  // Runs while a file dialog is open, after the default nested pass.
  std::function<void()> onDialog;

 private:
  void Modal(const std::string& text);
  TaskQueue queue_;
};

}  // namespace korvane
