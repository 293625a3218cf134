// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "waveform/waveform_plot.h"

namespace korvane {

// One parameter of a waveform dialog, for a binding to show as its own field.
struct DialogField {
  enum class Kind { Integer, Decimal, Choice, Text, Check, File };
  // The field's name (for tests and finding it) and its row's label.
  const char* name;
  const char* label;
  Kind kind;
  // Integer and Decimal: the range, the decimals kept and a step of the arrows; Check:
  // 0 or 1; Choice: the index of the entry.
  double lo = 0, hi = 0;
  int decimals = 0;
  double step = 1;
  double start = 0;
  // Integer and Decimal: the text shown for lo, which then means "not given".
  const char* special = nullptr;
  // Choice: the entries; Check: the box's text; Text: the text at the start.
  std::vector<const char*> texts = {};
};

// A dialog that makes a sample list from its parameters: the fields, their values, which of
// them the current values use, and the list they give or why they give none. Every change
// makes the list again. The window bindings show it with their own controls.
class WaveformDialogModel {
 public:
  virtual ~WaveformDialogModel() = default;

  const char* Title() const { return title_; }
  const std::vector<DialogField>& Fields() const { return fields_; }
  // The index of the named field; throws for a name that is none.
  int IndexOf(const std::string& name) const;

  double Number(int field) const { return numbers_[field]; }
  const std::string& Text(int field) const { return texts_[field]; }
  // Takes a value within the field's range at its decimals, as a spin box would.
  void SetNumber(int field, double value);
  void SetText(int field, std::string text);
  // A number field's value as text: fixed decimals, the special text for lo.
  std::string NumberText(int field) const;
  // Reads what a user typed into a number field: the special text, or a decimal number
  // within the range. Anything else makes no list and says so until it is mended.
  void SetNumberText(int field, const std::string& text);
  // Reads the file that a File field names (in the encoding the file calls take); the list
  // is made from what was read last.
  void ReadFile(int field);
  // Whether the current values use the field.
  virtual bool Enabled(int field) const;

  // The list the values give; empty when they give none.
  const std::vector<int>& Samples() const { return samples_; }
  // "128 values", or why the values give no list.
  const std::string& Message() const { return message_; }
  bool CanAccept() const { return !samples_.empty(); }
  // The list as a plot, the lines beyond the table shaded.
  PlotData Plot() const { return PlotOfSamples(samples_, tableSize_); }
  // The table of the width shown: the default item count.
  int TableSizeShown() const { return tableSize_; }

 protected:
  // tableSize: the table of the width shown; 0 or less means none yet (the start width's).
  WaveformDialogModel(const char* title, int tableSize, std::vector<DialogField> fields);
  // The list the values give; throws Exception with a message when they give none.
  virtual std::vector<int> Make() const = 0;
  // Makes the list again.
  void Update();
  // A File field's bytes as last read; throws why they could not be read.
  const std::string& Content(int field) const;

 private:
  const char* title_;
  int tableSize_;
  std::vector<DialogField> fields_;
  std::vector<double> numbers_;
  std::vector<std::string> texts_;
  // Per field: why its typed text is no value, or empty.
  std::vector<std::string> typingErrors_;
  // Per File field: its bytes as last read, or why they could not be read.
  std::vector<std::string> contents_, fileErrors_;
  std::vector<int> samples_;
  std::string message_;
};

// Shape, items, cycles, phase, lo and hi, and what a shape needs besides: duty, level,
// seed or formula.
class GenerateModel : public WaveformDialogModel {
 public:
  enum Field { Shape, Items, Cycles, Phase, Lo, Hi, Duty, Level, Seed, Formula };
  explicit GenerateModel(int tableSize);
  bool Enabled(int field) const override;

 protected:
  std::vector<int> Make() const override;
};

// A file from another tool, read leniently: column, separator, the range to scale from and
// an item count to resample to.
class ImportModel : public WaveformDialogModel {
 public:
  enum Field { File, Column, Separator, Scale, From, To, Resample, Items };
  explicit ImportModel(int tableSize);
  bool Enabled(int field) const override;

 protected:
  std::vector<int> Make() const override;
};

}  // namespace korvane
