// SPDX-License-Identifier: MIT
#include "ui/main_window.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <utility>
#include <vector>

#include "app/window_layout.h"
#include "base/release.h"
#include "ui/app_icon.h"
#include "ui/control_adapters.h"
#include "ui/fonts.h"
#include "ui/latin1.h"
#include "ui/screen_fit.h"
#include "ui/waveform_menu.h"

namespace korvane {

namespace {

// Builds the window from the entries of WindowLayout and passes its closing on to the form. The
// constructor puts a fixed-size client into the scroller, adds the page control, and has Make
// create a widget per entry on the client or on the entry's page. Tab orders are collected on the
// way and linked once all the widgets exist. The window is placed at construction and again at its
// first show.
QRect ToQRect(const LayoutRect& r) {
  return {r.x, r.y, r.width, r.height};
}

// The sheet's index in the model is also its tab index, because the page control adds its pages in
// model order.
QWidget* PageOf(QTabWidget* tabs, const TPageControl& pages, const TTabSheet& sheet) {
  const auto& order = pages.Pages();
  return tabs->widget(
      static_cast<int>(std::find(order.begin(), order.end(), &sheet) - order.begin()));
}

// Gives a widget the name a screen reader speaks for it. An editable combo box's reader
// would take its current text, and its edit field and list would have none: all three get it.
void Name(QWidget* widget, const std::string& name) {
  // An entry without a name keeps whatever Qt derives by itself, such as a button's text.
  if (name.empty()) return;
  const QString text = FromLatin1(name);
  widget->setAccessibleName(text);
  if (auto* box = qobject_cast<QComboBox*>(widget)) {
    if (box->lineEdit() != nullptr) box->lineEdit()->setAccessibleName(text);
    box->view()->setAccessibleName(text);
  }
}

// The widget of one layout entry on its parent, at its place.
QWidget* Make(const ControlLayout& entry, TForm1& form, QWidget* parent, const QFont& smallFont) {
  // The casts below are unchecked, so an entry's kind must match the real type of its control.
  TControl& c = *entry.control;
  const QRect place = ToQRect(entry.place);
  QWidget* widget = nullptr;
  switch (entry.kind) {
    case ControlKind::Label:
      // Labels return early: MakeLabel sets their geometry itself and may make them wider than the
      // entry's place, which the setGeometry below would undo.
      return MakeLabel(static_cast<TLabel&>(c), parent, place);
    case ControlKind::SmallLabel:
      return MakeLabel(static_cast<TLabel&>(c), parent, place, &smallFont);
    case ControlKind::Edit:
      widget = MakeEdit(static_cast<TEdit&>(c), parent);
      break;
    case ControlKind::Button:
      widget = MakeButton(static_cast<TButton&>(c), parent);
      break;
    case ControlKind::CheckBox:
      widget = MakeCheckBox(static_cast<TCheckBox&>(c), parent);
      break;
    case ControlKind::ComboBox:
      widget = MakeComboBox(static_cast<TComboBox&>(c), parent);
      break;
    case ControlKind::Memo: {
      auto* memo = MakeMemo(static_cast<TMemo&>(c), parent);
      AddWaveformMenu(memo, form);
      widget = memo;
      break;
    }
    case ControlKind::ListBox:
      widget = MakeListBox(static_cast<TListBox&>(c), parent);
      break;
    case ControlKind::ScrollBar:
      widget = MakeScrollBar(static_cast<TScrollBar&>(c), parent);
      break;
    case ControlKind::ProgressBar:
      widget = MakeProgressBar(static_cast<TProgressBar&>(c), parent);
      break;
    case ControlKind::Led:
      widget = MakeLed(static_cast<TLedCheck&>(c), parent);
      break;
    case ControlKind::Bevel:
      widget = MakeBevel(static_cast<TBevel&>(c), parent);
      break;
  }
  widget->setGeometry(place);
  Name(widget, entry.accessibleName);
  return widget;
}

}  // namespace

MainWindow::MainWindow(TForm1& form) : form_(form), scroller_(new QScrollArea(this)) {
  setWindowTitle(QStringLiteral("Korvane  |  ") + QLatin1String(kVersion));
  setWindowIcon(AppIcon());

  auto* client = new QWidget;
  // The status bar lies outside the scroller, so its height is taken off; at the initial size the
  // client then fits exactly.
  client->setFixedSize(kClientWidth, kClientHeight - kStatusBarHeight);
  client->setFont(SansSerifFont(kFontPixels));
  scroller_->setFrameShape(QFrame::NoFrame);
  scroller_->setFocusPolicy(Qt::NoFocus);
  scroller_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  scroller_->setWidget(client);
  setCentralWidget(scroller_);

  QTabWidget* tabs = MakePageControl(form.PageControl1, client);
  tabs->setGeometry(ToQRect(kPageControlPlace));
  tabs->setAccessibleName(QLatin1String(kPagesAccessibleName));
  const QFont smallFont = SansSerifFont(kSmallFontPixels);
  // Each sheet's focus chain in its tab order, the sheets in page order after the tabs.
  std::vector<std::vector<std::pair<int, QWidget*>>> chains(form.PageControl1.Pages().size());
  for (const ControlLayout& entry : WindowLayout(form)) {
    QWidget* page = entry.sheet ? PageOf(tabs, form.PageControl1, *entry.sheet) : client;
    QWidget* widget = Make(entry, form, page, smallFont);
    // A negative tab order keeps a control out of the chain. One with a tab order must sit on a
    // sheet: for the client indexOf gives -1, and at() would throw.
    if (entry.tabOrder >= 0) chains.at(tabs->indexOf(page)).emplace_back(entry.tabOrder, widget);
  }
  QWidget* last = tabs;
  for (auto& chain : chains) {
    // Stable, so controls with equal tab orders keep their layout order.
    std::stable_sort(chain.begin(), chain.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : chain) {
      // Each call puts one widget right after the previous one, so last runs on across sheets: the
      // tabs, the first sheet's controls, then the second's.
      QWidget::setTabOrder(last, entry.second);
      last = entry.second;
    }
  }

  QStatusBar* status = MakeStatusBar(form.StatusBar1, this);
  status->setFixedHeight(kStatusBarHeight);
  setStatusBar(status);

  resize(kClientWidth, kClientHeight);
  PlaceOnScreen(this, {kWindowLeft, kWindowTop});
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Again once the frame is known, which the system gives only to a window it shows.
  if (!placed_) PlaceOnScreen(this, {kWindowLeft, kWindowTop});
  // Later shows, after hiding or minimising, leave the window where the user moved it.
  placed_ = true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The form is told while the window and its widgets still exist; the close is then accepted
  // whatever its handler did.
  form_.RaiseClose();
  event->accept();
}

}  // namespace korvane
