// SPDX-License-Identifier: MIT
#include "tests/support/headless_services.h"

namespace korvane {

// Plays the user interface for tests: posted tasks wait in queue_ until a pass of ProcessMessages
// runs them, while boxes and dialogs record their request and run a nested pass or a callback
// before returning. RunUntil is the outer loop around those passes.
void HeadlessServices::ProcessMessages() {
  ++passes;
  if (onPass) onPass();
  queue_.RunPending();
}

void HeadlessServices::Modal(const std::string& text) {
  // onBox replaces the nested pass, so posted tasks run during the box only if the callback runs a
  // pass itself.
  if (onBox) {
    onBox(text);
  } else {
    ProcessMessages();
  }
}

void HeadlessServices::ShowMessage(const std::string& text) {
  messages.push_back(text);
  Modal(text);
}

void HeadlessServices::ShowError(const std::string& text, TextEncoding) {
  errors.push_back(text);
  Modal(text);
}

std::optional<std::string> HeadlessServices::RunFileDialog(const FileDialogRequest& request) {
  dialogs.push_back(request);
  ProcessMessages();
  if (onDialog) onDialog();
  // Checked after the pass and onDialog, so both may still add the answer.
  if (dialogAnswers.empty()) return std::nullopt;
  auto answer = dialogAnswers.front();
  dialogAnswers.pop_front();
  return answer;
}

void HeadlessServices::PostToUiThread(std::function<void()> task) {
  queue_.Post(std::move(task));
}

size_t HeadlessServices::Pending() {
  return queue_.Size();
}

bool HeadlessServices::RunUntil(const std::function<bool()>& done,
                                std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // The pass comes before the time check, so even a zero limit runs one.
    ProcessMessages();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    // Short waits: done() may depend on something outside the queue, such as a peer's bytes.
    queue_.WaitForTask(std::chrono::milliseconds(2));
  }
}

}  // namespace korvane
