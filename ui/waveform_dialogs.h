// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>
#include <vector>

#include "ui/waveform_plot.h"
#include "waveform/waveform_dialog_model.h"

namespace korvane {

// A waveform dialog model shown with Qt's widgets: a row for each field (named after it,
// for tests), a small live preview and a line that says what is wrong; OK only while the
// parameters give a list.
class WaveformDialog : public QDialog {
 public:
  const std::vector<int>& Samples() const { return model_->Samples(); }
  WaveformPlot* Plot() const { return plot_; }
  QLabel* Message() const { return message_; }
  QPushButton* OkButton() const { return buttons_->button(QDialogButtonBox::Ok); }

 protected:
  WaveformDialog(std::unique_ptr<WaveformDialogModel> model, QWidget* parent);
  // Shows what the model holds now: the message, the plot, OK and which fields it uses.
  void Update();
  // Names the file in the File field's row and reads it.
  void SetFile(int field, const QString& path);
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Keeps the dialog on its screen, scrolling its fields where the screen is too small.
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* MakeField(int field);
  std::unique_ptr<WaveformDialogModel> model_;
  std::vector<QWidget*> widgets_;
  // The name field of each File field's row.
  std::vector<QLineEdit*> fileNames_;
  WaveformPlot* plot_;
  QLabel* message_;
  QDialogButtonBox* buttons_;
};

class GenerateDialog : public WaveformDialog {
 public:
  GenerateDialog(int tableSize, QWidget* parent = nullptr);
};

class ImportDialog : public WaveformDialog {
 public:
  ImportDialog(int tableSize, QWidget* parent = nullptr);
  // Reads the file the name gives (the browse button and leaving the name field call it).
  void SetFile(const QString& path);
};

}  // namespace korvane
