#include "tests/support/headless_services.h"

namespace korvane {

void HeadlessServices::ProcessMessages() {
  ++passes;
  if (onPass) onPass();
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty()) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    task();
  }
}

void HeadlessServices::Modal(const std::string& text) {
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

void HeadlessServices::ShowError(const std::string& text) {
  errors.push_back(text);
  Modal(text);
}

std::optional<std::string> HeadlessServices::RunFileDialog(const FileDialogRequest& request) {
  dialogs.push_back(request);
  ProcessMessages();
  if (onDialog) onDialog();
  if (dialogAnswers.empty()) return std::nullopt;
  auto answer = dialogAnswers.front();
  dialogAnswers.pop_front();
  return answer;
}

void HeadlessServices::PostToUiThread(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  posted_.notify_all();
}

size_t HeadlessServices::Pending() {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

bool HeadlessServices::RunUntil(const std::function<bool()>& done,
                                std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    ProcessMessages();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    // Short waits: done() may depend on something outside the queue, such as a peer's bytes.
    std::unique_lock lock(mutex_);
    posted_.wait_for(lock, std::chrono::milliseconds(2), [&] { return !queue_.empty(); });
  }
}

}  // namespace korvane
