// SPDX-License-Identifier: MIT
#include "waveform/waveform_dialog_model.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <utility>

#include "base/decimal_number.h"
#include "base/errors.h"
#include "waveform/waveform_check.h"
#include "waveform/waveform_file.h"
#include "waveform/waveform_import.h"
#include "waveform/waveform_shapes.h"
#include "waveform/waveform_width.h"

namespace korvane {

namespace {

// Turns the fields of a waveform dialog into a sample list, with no window code of its own. Each
// setter stores its value or an error and ends in Update, which calls the derived class's Make and
// keeps either the list or the message of what it threw. The generate and import models differ in
// their field tables, in which fields they count as used and in the options they hand on. Fields
// are addressed by index, so each table must stay in the order of its Field enum.
constexpr int kLargestTable = TableSize(kMaxWaveBits);

using Kind = DialogField::Kind;

// to_chars ignores the locale, so the decimal mark is a point everywhere. The longest text the
// fields here give, -1000000000.000, takes 15 of the 64 characters.
std::string Fixed(double value, int decimals) {
  char text[64];
  const auto end =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
  return std::string(text, end);
}

// Gives the fewest characters that read back as the same double: 4095 stays 4095, while -1e9
// becomes -1e+09.
std::string Shortest(double value) {
  char text[64];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

DialogField IntegerField(const char* name, const char* label, int lo, int hi, int start) {
  return {.name = name,
          .label = label,
          .kind = Kind::Integer,
          .lo = static_cast<double>(lo),
          .hi = static_cast<double>(hi),
          .start = static_cast<double>(start)};
}

DialogField DecimalField(const char* name, const char* label, double lo, double hi, double start,
                         int decimals) {
  return {.name = name,
          .label = label,
          .kind = Kind::Decimal,
          .lo = lo,
          .hi = hi,
          .decimals = decimals,
          .start = start};
}

// The derived constructors call this too, for the start of Items, because they build their fields
// before tableSize_ exists.
int ShownOrStart(int tableSize) {
  return tableSize > 0 ? tableSize : kStartTableSize;
}

}  // namespace

// Does not call Update, since Make is still pure while the base is being built; each derived
// constructor calls it in its own body. The vectors take their size from fields_, so fields_ must
// stay declared before them.
WaveformDialogModel::WaveformDialogModel(const char* title, int tableSize,
                                         std::vector<DialogField> fields)
    : title_(title),
      tableSize_(ShownOrStart(tableSize)),
      fields_(std::move(fields)),
      numbers_(fields_.size()),
      texts_(fields_.size()),
      typingErrors_(fields_.size()),
      contents_(fields_.size()),
      fileErrors_(fields_.size()) {
  for (size_t i = 0; i < fields_.size(); ++i) {
    numbers_[i] = fields_[i].start;
    if (fields_[i].kind == Kind::Text && !fields_[i].texts.empty()) texts_[i] = fields_[i].texts[0];
  }
}

int WaveformDialogModel::IndexOf(const std::string& name) const {
  for (size_t i = 0; i < fields_.size(); ++i)
    if (name == fields_[i].name) return static_cast<int>(i);
  throw Exception("No field \"" + name + "\"");
}

// Rounds to the field's decimals first and clamps last, so rounding cannot carry the value out of
// the range. With 3 decimals, 0.1236 becomes 123.6, then 124, then 0.124. Setting a number also
// drops the error left by earlier typing.
void WaveformDialogModel::SetNumber(int field, double value) {
  const DialogField& f = fields_[field];
  const double scale = std::pow(10.0, f.decimals);
  numbers_[field] = std::clamp(std::round(value * scale) / scale, f.lo, f.hi);
  typingErrors_[field].clear();
  Update();
}

// For a File field this changes only the name; the bytes and any read error stay as they were
// until ReadFile runs.
void WaveformDialogModel::SetText(int field, std::string text) {
  texts_[field] = std::move(text);
  Update();
}

std::string WaveformDialogModel::NumberText(int field) const {
  const DialogField& f = fields_[field];
  // An exact comparison is enough, because clamping stores lo itself.
  if (f.special != nullptr && numbers_[field] == f.lo) return f.special;
  return Fixed(numbers_[field], f.decimals);
}

void WaveformDialogModel::SetNumberText(int field, const std::string& text) {
  const DialogField& f = fields_[field];
  if (f.special != nullptr && text == f.special) return SetNumber(field, f.lo);
  try {
    const double value = static_cast<double>(ReadDecimal(text));
    // The range is tested here because SetNumber would quietly clamp: 5000 typed for a highest
    // value of 4095 must be refused, not turned into 4095. An Integer field also refuses 2.5,
    // while a Decimal field rounds surplus digits.
    if (value >= f.lo && value <= f.hi && (f.kind == Kind::Decimal || value == std::trunc(value)))
      return SetNumber(field, value);
  } catch (const EConvertError&) {
  }
  // Reached both by unreadable text and by a number that fails the test. The field keeps its last
  // good number, but the stored error blocks the list while the field is in use. Level, for
  // example, reports: Level (dc): a number from -1 to 4095, or "middle".
  typingErrors_[field] = std::string(f.label) + ": " +
                         (f.kind == Kind::Integer ? "a whole number" : "a number") + " from " +
                         Shortest(f.lo) + " to " + Shortest(f.hi);
  if (f.special != nullptr) typingErrors_[field] += std::string(", or \"") + f.special + "\"";
  Update();
}

void WaveformDialogModel::ReadFile(int field) {
  try {
    contents_[field] = ReadWaveformFile(texts_[field]);
    fileErrors_[field].clear();
  } catch (const Exception& e) {
    // The bytes of an earlier file go as well, so a failed read cannot leave its list in place.
    // The reason is kept and thrown later by Content, inside Update.
    contents_[field].clear();
    fileErrors_[field] = e.what();
  }
  Update();
}

const std::string& WaveformDialogModel::Content(int field) const {
  // Tested first, so an empty name asks for a file even when an old read error is still stored.
  if (texts_[field].empty()) throw Exception("Choose a file to import");
  if (!fileErrors_[field].empty()) throw Exception(fileErrors_[field]);
  return contents_[field];
}

bool WaveformDialogModel::Enabled(int) const {
  return true;
}

void WaveformDialogModel::Update() {
  try {
    // Only fields in use can block the list: a mistyped Duty stops a square wave but not a noise
    // one. With several errors, the first in field order is shown.
    for (size_t i = 0; i < fields_.size(); ++i)
      if (!typingErrors_[i].empty() && Enabled(static_cast<int>(i)))
        throw Exception(typingErrors_[i]);
    samples_ = Make();
    message_ = std::to_string(samples_.size()) + " values";
  } catch (const Exception& e) {
    // Make may have thrown with the previous list still held; clearing it makes CanAccept false.
    samples_.clear();
    message_ = e.what();
  }
}

GenerateModel::GenerateModel(int tableSize)
    : WaveformDialogModel(
          "Generate waveform", tableSize,
          {{.name = "Shape",
            .label = "Shape",
            .kind = Kind::Choice,
            .hi = kWaveShapeNames.size() - 1.0,
            .texts = {kWaveShapeNames.begin(), kWaveShapeNames.end()}},
           IntegerField("Items", "Items", 1, kLargestTable, ShownOrStart(tableSize)),
           DecimalField("Cycles", "Cycles", 0, kLargestTable, 1, 3),
           DecimalField("Phase", "Phase (degrees)", -360, 360, 0, 1),
           IntegerField("Lo", "Lowest value", 0, kMaxSampleValue, 0),
           IntegerField("Hi", "Highest value", 0, kMaxSampleValue, kMaxSampleValue),
           {.name = "Duty",
            .label = "Duty (square)",
            .kind = Kind::Decimal,
            .hi = 1,
            .decimals = 3,
            .step = 0.05,
            .start = 0.5},
           {.name = "Level",
            .label = "Level (dc)",
            .kind = Kind::Decimal,
            .lo = -1,
            .hi = kMaxSampleValue,
            .decimals = 1,
            .start = -1,
            .special = "middle"},
           IntegerField("Seed", "Seed (noise)", 0, INT_MAX, 1),
           {.name = "Formula",
            .label = "Formula in x, i, n",
            .kind = Kind::Text,
            .texts = {"2047.5 * (1 + sin(2 * pi * x))"}}}) {
  Update();
}

bool GenerateModel::Enabled(int field) const {
  const auto shape = static_cast<WaveShape>(Number(Shape));
  switch (field) {
    case Duty:
      return shape == WaveShape::Square;
    case Level:
      return shape == WaveShape::Dc;
    case Seed:
      return shape == WaveShape::Noise;
    case Formula:
      return shape == WaveShape::Formula;
    default:
      return true;
  }
}

std::vector<int> GenerateModel::Make() const {
  ShapeParameters p;
  p.shape = static_cast<WaveShape>(Number(Shape));
  p.items = static_cast<int>(Number(Items));
  p.cycles = Number(Cycles);
  p.phase = Number(Phase);
  p.lo = Number(Lo);
  p.hi = Number(Hi);
  p.duty = Number(Duty);
  // At its lowest value, shown as "middle", Level is not passed on and p.level keeps its default.
  if (Number(Level) != Fields()[Level].lo) p.level = Number(Level);
  p.seed = static_cast<std::uint64_t>(Number(Seed));
  p.formula = Text(Formula);
  return GenerateWaveform(p);
}

namespace {

// The separator choices, in the order of the list: the one found in the text, then the
// named ones.
std::vector<const char*> SeparatorChoices() {
  // This extra first entry shifts the named separators by one, which is why the Separator field's
  // hi is their full count and not one less.
  std::vector<const char*> names{"found in the text"};
  for (const auto& [name, separator] : kSeparatorNames) names.push_back(name);
  return names;
}

}  // namespace

ImportModel::ImportModel(int tableSize)
    : WaveformDialogModel(
          "Import waveform", tableSize,
          {{.name = "File", .label = "File", .kind = Kind::File},
           {.name = "Column",
            .label = "Column",
            .kind = Kind::Integer,
            .hi = 1000,
            .special = "first with a number, not a time"},
           {.name = "Separator",
            .label = "Separator",
            .kind = Kind::Choice,
            .hi = static_cast<double>(std::size(kSeparatorNames)),
            .texts = SeparatorChoices()},
           {.name = "Scale",
            .label = "Scale",
            .kind = Kind::Check,
            .hi = 1,
            .texts = {"from a range of my own, not the data's"}},
           DecimalField("From", "Value for 0", -1e9, 1e9, -1, 3),
           DecimalField("To", "Value for 4095", -1e9, 1e9, 1, 3),
           {.name = "Resample", .label = "Resample", .kind = Kind::Check, .hi = 1, .texts = {"to"}},
           IntegerField("Items", "Items", 1, kLargestTable, ShownOrStart(tableSize))}) {
  Update();
}

// With Scale or Resample unticked, a typing error in the fields they govern does not block the
// import.
bool ImportModel::Enabled(int field) const {
  switch (field) {
    case From:
    case To:
      return Number(Scale) != 0;
    case Items:
      return Number(Resample) != 0;
    default:
      return true;
  }
}

std::vector<int> ImportModel::Make() const {
  // Fetched before the options, so a missing or unreadable file is what the message reports.
  const std::string& content = Content(File);
  ImportOptions options;
  options.column = static_cast<int>(Number(Column));
  // Choice 0 leaves the separator unset; choice 1 is entry 0 of kSeparatorNames.
  if (const int choice = static_cast<int>(Number(Separator)); choice > 0)
    options.separator = kSeparatorNames[static_cast<size_t>(choice - 1)].second;
  if (Number(Scale) != 0) {
    options.from = Number(From);
    options.to = Number(To);
  }
  if (Number(Resample) != 0) options.items = static_cast<int>(Number(Items));
  return ImportWaveform(content, options);
}

}  // namespace korvane
