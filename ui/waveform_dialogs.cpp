// SPDX-License-Identifier: MIT
#include "ui/waveform_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ui/latin1.h"
#include "ui/screen_fit.h"

namespace korvane {

namespace {

// Builds a dialog from a model's list of fields and keeps the two in step. The constructor has
// MakeField create one widget per field; an edit there writes the value to the model under the
// field's index and then calls Update, which redraws the message, plot, OK button and enabled
// states from the model. A file name goes through SetFile, which also has the model read the file.
// Fields, widgets_ and fileNames_ share one index, so the order of the model's fields must not
// change while the dialog lives.
constexpr int kPreviewHeight = 140;

using Kind = DialogField::Kind;

// A scroll area that asks for all its content needs, so that it scrolls only on a screen too
// small for the dialog.
class ContentScroller : public QScrollArea {
 public:
  // QScrollArea caps its own hint by the font height, which would bring scroll bars on a large
  // screen too. widget() must be set before this is asked, as it is used without a null test.
  QSize sizeHint() const override {
    const int frame = 2 * frameWidth();
    return widget()->sizeHint() + QSize(frame, frame);
  }
};

}  // namespace

// The plot, the message and the buttons start without a parent; the layouts below put them into
// the dialog's widget tree, which then deletes them.
WaveformDialog::WaveformDialog(std::unique_ptr<WaveformDialogModel> model, QWidget* parent)
    : QDialog(parent),
      model_(std::move(model)),
      plot_(new WaveformPlot),
      message_(new QLabel),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel)) {
  setWindowTitle(QString::fromLatin1(model_->Title()));
  auto* form = new QFormLayout;
  // Sized before the loop because MakeField stores into fileNames_[i]. Fields of other kinds keep
  // a null entry, which never equals a watched object in eventFilter.
  fileNames_.resize(model_->Fields().size());
  for (int i = 0; i < static_cast<int>(model_->Fields().size()); ++i) {
    const DialogField& field = model_->Fields()[i];
    QWidget* widget = MakeField(i);
    if (field.kind != Kind::File) widget->setObjectName(QString::fromLatin1(field.name));
    form->addRow(QString::fromLatin1(field.label), widget);
    // For a File field this is the whole row, so Update enables or disables the name and its
    // button together.
    widgets_.push_back(widget);
  }
  plot_->setFixedHeight(kPreviewHeight);
  plot_->setObjectName(QStringLiteral("Preview"));
  plot_->setAccessibleName(QStringLiteral("Preview of the list"));
  message_->setObjectName(QStringLiteral("Message"));
  message_->setTextFormat(Qt::PlainText);
  message_->setWordWrap(true);
  auto* content = new QWidget;
  auto* fields = new QVBoxLayout(content);
  fields->setContentsMargins(0, 0, 0, 0);
  fields->addLayout(form);
  fields->addWidget(plot_);
  fields->addWidget(message_);
  auto* scroller = new ContentScroller;
  scroller->setFrameShape(QFrame::NoFrame);
  // Lets the content grow with the dialog; otherwise it would stay at its hinted size when the
  // user enlarges the window.
  scroller->setWidgetResizable(true);
  scroller->setFocusPolicy(Qt::NoFocus);  // Tab goes to the fields, not to the area
  scroller->setWidget(content);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(scroller);
  layout->addWidget(buttons_);
  connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The start values were set before any signal was connected, so nothing has shown the model's
  // state yet.
  Update();
}

// Each kind gets its range and start value first and its connection last, so filling a widget
// never writes back to the model.
QWidget* WaveformDialog::MakeField(int i) {
  const DialogField& field = model_->Fields()[i];
  WaveformDialogModel& model = *model_;
  // One slot serves four kinds, as int, index and bool all convert to double: a ticked box arrives
  // as 1, the third choice as 2.
  auto number = [this, &model, i](double value) {
    model.SetNumber(i, value);
    Update();
  };
  switch (field.kind) {
    case Kind::Integer: {
      auto* box = new QSpinBox;
      // The range must precede the value: a new QSpinBox runs from 0 to 99 and would cut a start
      // value of 500 to 99.
      box->setRange(static_cast<int>(field.lo), static_cast<int>(field.hi));
      box->setValue(static_cast<int>(model.Number(i)));
      // Qt shows this text in place of the number while the box stands at its minimum, field.lo.
      if (field.special) box->setSpecialValueText(QString::fromLatin1(field.special));
      connect(box, &QSpinBox::valueChanged, this, number);
      return box;
    }
    case Kind::Decimal: {
      auto* box = new QDoubleSpinBox;
      box->setRange(field.lo, field.hi);
      // Must precede setValue, which rounds to the decimals in force: with Qt's default of 2,
      // 0.001 would become 0.
      box->setDecimals(field.decimals);
      box->setSingleStep(field.step);
      box->setValue(model.Number(i));
      if (field.special) box->setSpecialValueText(QString::fromLatin1(field.special));
      connect(box, &QDoubleSpinBox::valueChanged, this, number);
      return box;
    }
    case Kind::Choice: {
      auto* box = new QComboBox;
      for (const char* entry : field.texts) box->addItem(QString::fromLatin1(entry));
      // Adding the first entry has already selected index 0; as nothing is connected yet, the
      // model's choice is still intact here.
      box->setCurrentIndex(static_cast<int>(model.Number(i)));
      connect(box, &QComboBox::currentIndexChanged, this, number);
      return box;
    }
    case Kind::Check: {
      auto* box = new QCheckBox(QString::fromLatin1(field.texts.at(0)));
      box->setChecked(model.Number(i) != 0);
      connect(box, &QCheckBox::toggled, this, number);
      return box;
    }
    case Kind::Text: {
      auto* line = new QLineEdit(FromLatin1(model.Text(i)));
      connect(line, &QLineEdit::textChanged, this, [this, &model, i](const QString& text) {
        model.SetText(i, ToLatin1(text));
        Update();
      });
      return line;
    }
    case Kind::File:
      break;
  }
  // A file: its name and a button that browses for one. What the name field holds is read
  // when the user leaves it.
  auto* name = new QLineEdit;
  name->setObjectName(QString::fromLatin1(field.name));
  // Its row's label names the row, not the field inside it.
  name->setAccessibleName(QString::fromLatin1(field.label));
  auto* browse = new QPushButton(QStringLiteral("Browse..."));
  browse->setObjectName(QStringLiteral("Browse"));
  // Push buttons in a dialog are auto-default, so without this Return could open the file browser.
  browse->setAutoDefault(false);
  auto* row = new QWidget;
  row->setObjectName(QString::fromLatin1(field.name) + QStringLiteral("Row"));
  fileNames_[i] = name;
  auto* rowLayout = new QHBoxLayout(row);
  rowLayout->setContentsMargins(0, 0, 0, 0);
  rowLayout->addWidget(name, 1);
  rowLayout->addWidget(browse);
  connect(name, &QLineEdit::editingFinished, this, [this, i, name] { SetFile(i, name->text()); });
  // Return in the name field shows what the file gives; only Return on a list already shown
  // there accepts it.
  name->installEventFilter(this);
  connect(browse, &QPushButton::clicked, this, [this, i, name] {
    const QString path =
        QFileDialog::getOpenFileName(this, QString::fromLatin1(model_->Title()), name->text());
    // A cancelled browse gives an empty path; the field and the model then keep what they had.
    if (!path.isEmpty()) SetFile(i, path);
  });
  return row;
}

// The wished place is the dialog's present corner, so it stays put unless part of it lies outside
// the available area.
void WaveformDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  PlaceOnScreen(this, frameGeometry().topLeft());
}

// Puts no values back into the fields, so valueChanged and textChanged cannot call it in a loop.
void WaveformDialog::Update() {
  message_->setText(FromLatin1(model_->Message()));
  plot_->SetData(model_->Plot());
  // Return accepts only a list that can be taken.
  const bool valid = model_->CanAccept();
  OkButton()->setEnabled(valid);
  OkButton()->setDefault(valid);
  OkButton()->setAutoDefault(valid);
  for (size_t i = 0; i < widgets_.size(); ++i)
    widgets_[i]->setEnabled(model_->Enabled(static_cast<int>(i)));
}

// With "a.txt" in the model and "b.txt" typed, the first Return reads b.txt and is swallowed, so
// the default button is not pressed. The next Return finds equal names and goes on to the dialog
// as usual.
bool WaveformDialog::eventFilter(QObject* watched, QEvent* event) {
  for (size_t i = 0; i < fileNames_.size(); ++i) {
    if (watched != fileNames_[i] || event->type() != QEvent::KeyPress) continue;
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Encoded exactly as SetFile stores it; comparing in another encoding could make a name with
    // accents look changed on every Return.
    const std::string name = QFile::encodeName(fileNames_[i]->text()).toStdString();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && name != model_->Text(i)) {
      SetFile(static_cast<int>(i), fileNames_[i]->text());
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void WaveformDialog::SetFile(int field, const QString& path) {
  // setText clears the undo history and moves the cursor even for an equal text, so it is called
  // only for a new one.
  if (fileNames_[field]->text() != path) fileNames_[field]->setText(path);
  // The name goes in before ReadFile, which is given only the field's index; Update comes last to
  // show the outcome.
  model_->SetText(field, QFile::encodeName(path).toStdString());
  model_->ReadFile(field);
  Update();
}

GenerateDialog::GenerateDialog(int tableSize, QWidget* parent)
    : WaveformDialog(std::make_unique<GenerateModel>(tableSize), parent) {}

ImportDialog::ImportDialog(int tableSize, QWidget* parent)
    : WaveformDialog(std::make_unique<ImportModel>(tableSize), parent) {}

// Hides the protected two-argument SetFile and gives callers a public way in, with the field index
// fixed.
void ImportDialog::SetFile(const QString& path) {
  WaveformDialog::SetFile(ImportModel::File, path);
}

}  // namespace korvane
