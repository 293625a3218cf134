// SPDX-License-Identifier: MIT
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <functional>

#include "app/app_services.h"

namespace korvane {

// The application services on Qt. Boxes and dialogs are Qt's own and run Qt's modal loop,
// which handles posted tasks like every pass of event processing does.
class QtServices : public AppServices {
 public:
  void ProcessMessages() override;
  void ShowMessage(const std::string& text) override;
  void ShowError(const std::string& text, TextEncoding encoding) override;
  // File names cross in the system's encoding, so any file on disk can be chosen and opened.
  std::optional<std::string> RunFileDialog(const FileDialogRequest& request) override;
  std::string ExecutablePath() override;
  void PostToUiThread(std::function<void()> task) override;

  // For tests: runs inside the modal loop of every box once it is open; it may read the box
  // and close it.
  std::function<void(QMessageBox& box)> onBox;

  // "Description (*.a)|*.a|..." as Qt's name filters.
  static QStringList NameFilters(const std::string& filter);

 private:
  void Box(QMessageBox::Icon icon, const QString& text);
  QObject uiThread_;  // lives on the user-interface thread; posted tasks are queued to it
};

}  // namespace korvane
