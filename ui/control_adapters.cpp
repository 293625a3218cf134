// SPDX-License-Identifier: MIT
#include "ui/control_adapters.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <array>

#include "app/window_layout.h"
#include "ui/latin1.h"
#include "ui/led_accessible.h"
#include "ui/observe.h"
#include "ui/row_height_delegate.h"

namespace korvane {

namespace {

// Replaces a line edit's text only when it differs, keeping the cursor where it was.
void ShowText(QLineEdit* edit, const QString& text) {
  // setText drops the selection and the undo history even for an equal text, so an unchanged one
  // must not reach it.
  if (edit->text() == text) return;
  const int cursor = edit->cursorPosition();
  edit->setText(text);
  // setText leaves the cursor at the end. A cursor at 8 goes back to 8, or to 5 if the new text
  // has only 5 characters.
  edit->setCursorPosition(std::min(cursor, static_cast<int>(text.size())));
}

// The memo's text with "\n" between lines. The raw text keeps no-break spaces, which
// toPlainText() would turn into blanks.
QString MemoText(const QPlainTextEdit* memo) {
  QString text = memo->document()->toRawText();
  text.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
  return text;
}

// Brings the model's line ends to the "\n" that MemoText gives before comparing; otherwise a text
// with "\r\n" would always differ and be rewritten.
void ShowMemoText(MemoEdit* memo, const std::string& modelText) {
  const QString text = FromLatin1(modelText).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (MemoText(memo) == text) return;
  const int cursor = memo->textCursor().position();
  memo->ShowText(text);
  QTextCursor restored = memo->textCursor();
  // characterCount() includes the final paragraph separator, so the last valid position is one
  // less: 0 in an empty memo.
  restored.setPosition(std::min(cursor, memo->document()->characterCount() - 1));
  memo->setTextCursor(restored);
}

// The scroll bar's keys: Left and Up step down, Right and Down up, Page Up and Page Down by
// a page, Home and End to the ends. (Qt's own mapping turns some of them round.)
class ScrollBarKeys : public QObject {
 public:
  explicit ScrollBarKeys(QScrollBar* bar) : QObject(bar), bar_(bar) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Left:
      case Qt::Key_Up:
        return Act(QAbstractSlider::SliderSingleStepSub);
      case Qt::Key_Right:
      case Qt::Key_Down:
        return Act(QAbstractSlider::SliderSingleStepAdd);
      case Qt::Key_PageUp:
        return Act(QAbstractSlider::SliderPageStepSub);
      case Qt::Key_PageDown:
        return Act(QAbstractSlider::SliderPageStepAdd);
      case Qt::Key_Home:
        return Act(QAbstractSlider::SliderToMinimum);
      case Qt::Key_End:
        return Act(QAbstractSlider::SliderToMaximum);
      default:
        return false;
    }
  }

 private:
  // A changed value leaves through the bar's valueChanged, the same way as a drag. Returning true
  // keeps the key from Qt's own mapping, which would move the bar again.
  bool Act(QAbstractSlider::SliderAction action) {
    bar_->triggerAction(action);
    return true;
  }
  QScrollBar* bar_;
};

// As wide as the caption needs, and at least the minimum (design) width.
void FitLabel(QLabel* label) {
  // The minimum width is the floor: with 80, a caption of 95 pixels gives 95, and a later one of
  // 60 goes back to 80.
  const int text = QFontMetrics(label->font()).horizontalAdvance(label->text());
  label->resize(std::max(label->minimumWidth(), text), label->height());
}

}  // namespace

QLabel* MakeLabel(TLabel& label, QWidget* parent, QRect place, const QFont* font) {
  auto* w = new QLabel(parent);
  w->setTextFormat(Qt::PlainText);
  if (font != nullptr) w->setFont(*font);
  // FitLabel reads the design width back from here, so it must be set before a caption is fitted.
  w->setMinimumWidth(place.width());
  w->setGeometry(place);
  Observe(label, w, [&label, w] {
    w->setText(FromLatin1(label.Caption()));
    FitLabel(w);
  });
  return w;
}

// Text goes both ways: the model's through ShowText, the user's through textEdited. ReadOnly is
// read only once, here, so a later change of it does not reach the widget.
QLineEdit* MakeEdit(TEdit& edit, QWidget* parent) {
  auto* w = new QLineEdit(parent);
  w->setReadOnly(edit.ReadOnly());
  if (edit.ReadOnly()) {
    QPalette palette = w->palette();
    palette.setColor(QPalette::Base, kSilver);
    w->setPalette(palette);
  }
  Observe(edit, w, [&edit, w] { ShowText(w, FromLatin1(edit.Text())); });
  // textEdited fires for the user's edits only, not for setText, so writing the model's answer
  // back does not call this again.
  QObject::connect(w, &QLineEdit::textEdited, w, [&edit, w](const QString& text) {
    edit.UserSetText(ToLatin1(text));
    ShowText(w, FromLatin1(edit.Text()));  // "?" where Latin-1 has no character
  });
  return w;
}

QPushButton* MakeButton(TButton& button, QWidget* parent) {
  auto* w = new QPushButton(parent);
  w->setAutoDefault(true);  // Enter clicks the focused button
  Observe(button, w, [&button, w] { w->setText(FromLatin1(button.Caption())); });
  // The lambda holds the model by reference, so the model must outlive the widget; with w as
  // context the connection ends with the widget.
  QObject::connect(w, &QPushButton::clicked, w, [&button] { button.UserClick(); });
  return w;
}

QCheckBox* MakeCheckBox(TCheckBox& box, QWidget* parent) {
  auto* w = new QCheckBox(parent);
  Observe(box, w, [&box, w] {
    w->setText(FromLatin1(box.Caption()));
    w->setChecked(box.Checked());
  });
  // clicked, unlike toggled, is not emitted by setChecked, so a state shown from the model is not
  // reported back as the user's.
  QObject::connect(w, &QCheckBox::clicked, w,
                   [&box](bool checked) { box.UserSetChecked(checked); });
  return w;
}

MemoEdit* MakeMemo(TMemo& memo, QWidget* parent) {
  auto* w = new MemoEdit(parent);
  w->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  w->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  w->setTabChangesFocus(true);
  Observe(memo, w, [&memo, w] { ShowMemoText(w, memo.Text()); });
  // QPlainTextEdit has no signal for user edits alone: textChanged also follows changes made by
  // code.
  QObject::connect(w, &QPlainTextEdit::textChanged, w, [&memo, w] {
    const QString text = MemoText(w);
    w->FitLayout(text);
    memo.UserSetText(ToLatin1(text));
    // Without the blocker, a text corrected below would emit textChanged and enter this handler
    // again.
    const QSignalBlocker blocker(w);
    ShowMemoText(w, memo.Text());  // "?" where Latin-1 has no character
  });
  return w;
}

QListWidget* MakeListBox(TListBox& list, QWidget* parent) {
  auto* w = new QListWidget(parent);
  w->setItemDelegate(new RowHeightDelegate(kItemHeight, w));
  w->setUniformItemSizes(true);
  Observe(list, w, [&list, w] {
    // The model only appends and clears, so the widget's items are always a prefix.
    const auto& items = list.Items();
    // With 5 rows shown and 2 in the model, the list is emptied and both are added anew; with 5
    // shown and 7 in the model, only items 5 and 6 are added.
    if (static_cast<size_t>(w->count()) > items.size()) w->clear();
    for (size_t i = w->count(); i < items.size(); ++i) w->addItem(FromLatin1(items[i]));
  });
  return w;
}

QScrollBar* MakeScrollBar(TScrollBar& bar, QWidget* parent) {
  auto* w = new QScrollBar(Qt::Horizontal, parent);
  // The range comes before any value, since setValue clamps to it, and before the connection
  // below, so that setting it reports no position to the model.
  w->setRange(bar.Min(), bar.Max());
  w->setSingleStep(bar.SmallChange());
  w->setPageStep(bar.LargeChange());
  // A scroll bar takes no focus by default, and without focus the key filter would get no keys.
  w->setFocusPolicy(Qt::StrongFocus);
  w->installEventFilter(new ScrollBarKeys(w));
  Observe(bar, w, [&bar, w] { w->setValue(bar.Position()); });
  // valueChanged fires for the model's own changes too, but only when the value differs, so
  // setting the same position again ends the round.
  QObject::connect(w, &QScrollBar::valueChanged, w,
                   [&bar](int value) { bar.UserSetPosition(value); });
  return w;
}

QProgressBar* MakeProgressBar(TProgressBar& bar, QWidget* parent) {
  auto* w = new QProgressBar(parent);
  w->setTextVisible(false);
  Observe(bar, w, [&bar, w] {
    // The range must come first, because setValue ignores a value outside it: going from 0..100 to
    // 0..500 with position 300, the other order would lose the 300.
    w->setRange(bar.Min(), bar.Max());
    w->setValue(bar.Position());
  });
  return w;
}

LedCheck* MakeLed(TLedCheck& led, QWidget* parent) {
  // Runs for each LED made, so Install has to bear repeated calls.
  LedAccessible::Install();
  auto* w = new LedCheck(parent);
  Observe(led, w, [&led, w] {
    w->SetCaption(FromLatin1(led.Caption()));
    w->SetChecked(led.Checked());
  });
  return w;
}

BevelLine* MakeBevel(TBevel& bevel, QWidget* parent) {
  auto* w = new BevelLine(parent);
  // Nothing of the bevel's content needs copying, hence the empty callback.
  Observe(bevel, w, [] {});
  return w;
}

QStatusBar* MakeStatusBar(TStatusBar& bar, QWidget* parent) {
  auto* w = new QStatusBar(parent);
  w->setSizeGripEnabled(true);
  auto* panels = new QWidget(w);
  // The window may become narrower than the panels: they are cut off, as the controls are.
  panels->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  auto* row = new QHBoxLayout(panels);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  std::array<QLabel*, 3> labels{};
  // A width of 0 marks the panel that stretches. With fixed widths of 100 and 150 in a row of 400,
  // the last one gets 150.
  const int widths[] = {kStatusPanelWidths[0], kStatusPanelWidths[1],
                        0};  // the last takes the rest
  for (size_t i = 0; i < labels.size(); ++i) {
    labels[i] = new QLabel(panels);
    labels[i]->setObjectName(QStringLiteral("%1_Panel%2").arg(bar.Name().c_str()).arg(i + 1));
    labels[i]->setTextFormat(Qt::PlainText);
    labels[i]->setAlignment(Qt::AlignCenter);
    labels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    if (widths[i] > 0) {
      labels[i]->setFixedWidth(widths[i]);
    } else {
      labels[i]->setMinimumWidth(1);  // a long text is cut, it never widens the bar
    }
    row->addWidget(labels[i], widths[i] > 0 ? 0 : 1);
  }
  w->addWidget(panels, 1);
  // The array of pointers is captured by copy, as the local one is gone when this function
  // returns; the labels themselves belong to panels.
  Observe(bar, w, [&bar, labels] {
    for (size_t i = 0; i < labels.size(); ++i)
      labels[i]->setText(FromLatin1(bar.PanelText(static_cast<int>(i))));
  });
  return w;
}

QTabWidget* MakePageControl(TPageControl& pages, QWidget* parent) {
  auto* w = new QTabWidget(parent);
  for (TTabSheet* sheet : pages.Pages()) {
    auto* page = new QWidget(w);
    // The title stays empty here; the sheet's callback fills it in by this index, which holds only
    // while no tab is moved, inserted or removed before it.
    const int index = w->addTab(page, QString());
    Observe(*sheet, page,
            [sheet, w, index] { w->setTabText(index, FromLatin1(sheet->Caption())); });
  }
  Observe(pages, w, [&pages, w] { w->setCurrentIndex(pages.ActivePageIndex()); });
  // Connected only after the tabs are in: the first addTab makes its page current and emits
  // currentChanged, which would otherwise reach the model as the user's choice of page 0.
  QObject::connect(w, &QTabWidget::currentChanged, w,
                   [&pages](int place) { pages.UserShowPage(place); });
  return w;
}

}  // namespace korvane
