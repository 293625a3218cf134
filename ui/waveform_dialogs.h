// SPDX-License-Identifier: MIT
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <string>
#include <vector>

#include "ui/waveform_plot.h"
#include "waveform/waveform_import.h"

namespace korvane {

// A dialog that makes a sample list from its parameters, with a small live preview and a
// line that says what is wrong; OK only while the parameters give a list.
class WaveformDialog : public QDialog {
 public:
  const std::vector<int>& Samples() const { return samples_; }
  WaveformPlot* Plot() const { return plot_; }
  QLabel* Message() const { return message_; }
  QPushButton* OkButton() const { return buttons_->button(QDialogButtonBox::Ok); }

 protected:
  // tableSize: the table of the width shown, used as the default item count and shaded.
  WaveformDialog(const QString& title, int tableSize, QWidget* parent);
  // The list the parameters give; throws with a message when they give none.
  virtual std::vector<int> Make() = 0;
  // Makes the list again and shows it; connected to every parameter's change.
  void Update();
  // Adds a parameter row; the field is named (for tests) and its changes update the list.
  template <class Field>
  Field* Row(const QString& label, const char* name, Field* field) {
    field->setObjectName(QString::fromLatin1(name));
    form_->addRow(label, field);
    Watch(field);
    return field;
  }
  void Watch(QSpinBox* field);
  void Watch(QDoubleSpinBox* field);
  void Watch(QComboBox* field);
  void Watch(QLineEdit* field);
  void Watch(QCheckBox* field);
  void Watch(QWidget*) {}
  int ShownTableSize() const { return tableSize_; }

 private:
  int tableSize_;
  QFormLayout* form_;
  WaveformPlot* plot_;
  QLabel* message_;
  QDialogButtonBox* buttons_;
  std::vector<int> samples_;
};

// Shape, items, cycles, phase, lo and hi, and what a shape needs besides: duty, level,
// seed or formula.
class GenerateDialog : public WaveformDialog {
 public:
  GenerateDialog(int tableSize, QWidget* parent = nullptr);

 protected:
  std::vector<int> Make() override;

 private:
  QComboBox* shape_;
  QSpinBox* items_;
  QDoubleSpinBox *cycles_, *phase_;
  QSpinBox *lo_, *hi_;
  QDoubleSpinBox *duty_, *level_;
  QSpinBox* seed_;
  QLineEdit* formula_;
};

// A file from another tool, read leniently: column, separator, the range to scale from and
// an item count to resample to.
class ImportDialog : public WaveformDialog {
 public:
  ImportDialog(int tableSize, QWidget* parent = nullptr);
  // Reads the file the name gives (the browse button and leaving the name field call it).
  void SetFile(const QString& path);

 protected:
  std::vector<int> Make() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* file_;
  // The name whose file was read last.
  QString shownFile_;
  QSpinBox* column_;
  QComboBox* separator_;
  QCheckBox* scale_;
  QDoubleSpinBox *from_, *to_;
  QCheckBox* resample_;
  QSpinBox* items_;
  // The file's bytes as last read, or why it could not be read.
  std::string text_, fileError_;
};

}  // namespace korvane
