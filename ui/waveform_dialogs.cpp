// SPDX-License-Identifier: MIT
#include "ui/waveform_dialogs.h"

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <climits>

#include "app/errors.h"
#include "ui/latin1.h"
#include "waveform/waveform_check.h"
#include "waveform/waveform_file.h"
#include "waveform/waveform_shapes.h"
#include "waveform/waveform_width.h"

namespace korvane {

namespace {

constexpr int kPreviewHeight = 140;
constexpr int kStartTableSize = 128;
constexpr int kLargestTable = TableSize(kMaxWaveBits);

QDoubleSpinBox* DoubleField(double lo, double hi, double value, int decimals) {
  auto* field = new QDoubleSpinBox;
  field->setRange(lo, hi);
  field->setDecimals(decimals);
  field->setValue(value);
  return field;
}

QSpinBox* IntField(int lo, int hi, int value) {
  auto* field = new QSpinBox;
  field->setRange(lo, hi);
  field->setValue(value);
  return field;
}

}  // namespace

WaveformDialog::WaveformDialog(const QString& title, int tableSize, QWidget* parent)
    : QDialog(parent),
      tableSize_(tableSize > 0 ? tableSize : kStartTableSize),
      form_(new QFormLayout),
      plot_(new WaveformPlot),
      message_(new QLabel),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel)) {
  setWindowTitle(title);
  plot_->setFixedHeight(kPreviewHeight);
  plot_->setObjectName(QStringLiteral("Preview"));
  plot_->setAccessibleName(QStringLiteral("Preview of the list"));
  message_->setObjectName(QStringLiteral("Message"));
  message_->setTextFormat(Qt::PlainText);
  message_->setWordWrap(true);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form_);
  layout->addWidget(plot_);
  layout->addWidget(message_);
  layout->addWidget(buttons_);
  connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void WaveformDialog::Update() {
  try {
    samples_ = Make();
    message_->setText(QStringLiteral("%1 values").arg(samples_.size()));
  } catch (const Exception& e) {
    samples_.clear();
    message_->setText(FromLatin1(e.what()));
  }
  PlotData data;
  data.values.assign(samples_.begin(), samples_.end());
  data.tableSize = tableSize_;
  plot_->SetData(std::move(data));
  // Return accepts only a list that can be taken.
  const bool valid = !samples_.empty();
  OkButton()->setEnabled(valid);
  OkButton()->setDefault(valid);
  OkButton()->setAutoDefault(valid);
}

void WaveformDialog::Watch(QSpinBox* field) {
  connect(field, &QSpinBox::valueChanged, this, &WaveformDialog::Update);
}
void WaveformDialog::Watch(QDoubleSpinBox* field) {
  connect(field, &QDoubleSpinBox::valueChanged, this, &WaveformDialog::Update);
}
void WaveformDialog::Watch(QComboBox* field) {
  connect(field, &QComboBox::currentIndexChanged, this, &WaveformDialog::Update);
}
void WaveformDialog::Watch(QLineEdit* field) {
  connect(field, &QLineEdit::textChanged, this, &WaveformDialog::Update);
}
void WaveformDialog::Watch(QCheckBox* field) {
  connect(field, &QCheckBox::toggled, this, &WaveformDialog::Update);
}

GenerateDialog::GenerateDialog(int tableSize, QWidget* parent)
    : WaveformDialog(QStringLiteral("Generate waveform"), tableSize, parent) {
  shape_ = new QComboBox;
  for (const char* name : kWaveShapeNames) shape_->addItem(QString::fromLatin1(name));
  Row(QStringLiteral("Shape"), "Shape", shape_);
  items_ = Row(QStringLiteral("Items"), "Items", IntField(1, kLargestTable, ShownTableSize()));
  cycles_ = Row(QStringLiteral("Cycles"), "Cycles", DoubleField(0, kLargestTable, 1, 3));
  phase_ = Row(QStringLiteral("Phase (degrees)"), "Phase", DoubleField(-360, 360, 0, 1));
  lo_ = Row(QStringLiteral("Lowest value"), "Lo", IntField(0, kMaxSampleValue, 0));
  hi_ = Row(QStringLiteral("Highest value"), "Hi", IntField(0, kMaxSampleValue, kMaxSampleValue));
  duty_ = Row(QStringLiteral("Duty (square)"), "Duty", DoubleField(0, 1, 0.5, 3));
  duty_->setSingleStep(0.05);
  level_ = Row(QStringLiteral("Level (dc)"), "Level", DoubleField(-1, kMaxSampleValue, -1, 1));
  level_->setSpecialValueText(QStringLiteral("middle"));
  seed_ = Row(QStringLiteral("Seed (noise)"), "Seed", IntField(0, INT_MAX, 1));
  formula_ = Row(QStringLiteral("Formula in x, i, n"), "Formula",
                 new QLineEdit(QStringLiteral("2047.5 * (1 + sin(2 * pi * x))")));
  Update();
}

std::vector<int> GenerateDialog::Make() {
  ShapeParameters p;
  p.shape = static_cast<WaveShape>(shape_->currentIndex());
  p.items = items_->value();
  p.cycles = cycles_->value();
  p.phase = phase_->value();
  p.lo = lo_->value();
  p.hi = hi_->value();
  p.duty = duty_->value();
  if (level_->value() != level_->minimum()) p.level = level_->value();
  p.seed = static_cast<std::uint64_t>(seed_->value());
  p.formula = ToLatin1(formula_->text());
  // Only what the shape uses can be edited.
  duty_->setEnabled(p.shape == WaveShape::Square);
  level_->setEnabled(p.shape == WaveShape::Dc);
  seed_->setEnabled(p.shape == WaveShape::Noise);
  formula_->setEnabled(p.shape == WaveShape::Formula);
  return GenerateWaveform(p);
}

namespace {

// The separator choices, in the order of the list; "found in the text" first.
constexpr std::pair<const char*, char> kSeparators[] = {
    {"found in the text", 0}, {"comma", ','}, {"semicolon", ';'}, {"tab", '\t'}, {"blank", ' '}};

}  // namespace

ImportDialog::ImportDialog(int tableSize, QWidget* parent)
    : WaveformDialog(QStringLiteral("Import waveform"), tableSize, parent) {
  file_ = new QLineEdit;
  auto* browse = new QPushButton(QStringLiteral("Browse..."));
  browse->setObjectName(QStringLiteral("Browse"));
  browse->setAutoDefault(false);
  auto* fileRow = new QWidget;
  auto* fileLayout = new QHBoxLayout(fileRow);
  fileLayout->setContentsMargins(0, 0, 0, 0);
  fileLayout->addWidget(file_, 1);
  fileLayout->addWidget(browse);
  file_->setObjectName(QStringLiteral("File"));
  // Its row's label names the row, not the field inside it.
  file_->setAccessibleName(QStringLiteral("File"));
  Row(QStringLiteral("File"), "FileRow", fileRow);
  connect(file_, &QLineEdit::editingFinished, this, [this] { SetFile(file_->text()); });
  // Return in the name field shows what the file gives; only Return on a list already shown
  // there accepts it.
  file_->installEventFilter(this);
  connect(browse, &QPushButton::clicked, this, [this] {
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Import waveform"), file_->text());
    if (!path.isEmpty()) SetFile(path);
  });

  column_ = Row(QStringLiteral("Column"), "Column", IntField(0, 1000, 0));
  column_->setSpecialValueText(QStringLiteral("first with a number, not a time"));
  separator_ = new QComboBox;
  for (const auto& [name, separator] : kSeparators) separator_->addItem(QString::fromLatin1(name));
  Row(QStringLiteral("Separator"), "Separator", separator_);
  scale_ = Row(QStringLiteral("Scale"), "Scale",
               new QCheckBox(QStringLiteral("from a range of my own, not the data's")));
  from_ = Row(QStringLiteral("Value for 0"), "From", DoubleField(-1e9, 1e9, -1, 3));
  to_ = Row(QStringLiteral("Value for 4095"), "To", DoubleField(-1e9, 1e9, 1, 3));
  resample_ = Row(QStringLiteral("Resample"), "Resample", new QCheckBox(QStringLiteral("to")));
  items_ = Row(QStringLiteral("Items"), "Items", IntField(1, kLargestTable, ShownTableSize()));
  Update();
}

void ImportDialog::SetFile(const QString& path) {
  if (file_->text() != path) file_->setText(path);
  shownFile_ = path;
  try {
    text_ = ReadWaveformFile(QFile::encodeName(path).toStdString());
    fileError_.clear();
  } catch (const Exception& e) {
    text_.clear();
    fileError_ = e.what();
  }
  Update();
}

bool ImportDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == file_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && file_->text() != shownFile_) {
      SetFile(file_->text());
      return true;
    }
  }
  return WaveformDialog::eventFilter(watched, event);
}

std::vector<int> ImportDialog::Make() {
  from_->setEnabled(scale_->isChecked());
  to_->setEnabled(scale_->isChecked());
  items_->setEnabled(resample_->isChecked());
  if (file_->text().isEmpty()) throw Exception("Choose a file to import");
  if (!fileError_.empty()) throw Exception(fileError_);
  ImportOptions options;
  options.column = column_->value();
  if (const char separator = kSeparators[separator_->currentIndex()].second)
    options.separator = separator;
  if (scale_->isChecked()) {
    options.from = from_->value();
    options.to = to_->value();
  }
  if (resample_->isChecked()) options.items = items_->value();
  return ImportWaveform(text_, options);
}

}  // namespace korvane
