// SPDX-License-Identifier: MIT
#include "bench/plain_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>

namespace korvane::bench {

namespace {

// Builds two reference windows from stock Qt widgets and counts the widget classes of a given
// window. MakePlainWindow gives each entry of the page table a tab, and Fill creates that entry's
// widgets, which Flow stacks in columns at fixed positions. Both builders end in Sized and so
// share one outer size. Widgets made with new pass to Qt parents, so the returned unique_ptr owns
// the whole tree.
constexpr int kWidth = 545;
constexpr int kHeight = 375;

QFont Sans(int pixelSize) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(pixelSize);
  return font;
}

// The widgets of one page, by kind; placed in columns, top to bottom.
struct Page {
  const char* caption;
  // The rows of kPages are filled by position, so their numbers must keep this order. comboItems
  // is the number of entries in a single combo box, with 0 for no box; the others count widgets.
  int labels, smallLabels, edits, buttons, comboItems, checkBoxes, lists, memos, scrollBars,
      progressBars, plainWidgets;
};

// The program's four pages; its lamp and bevel are plain widgets that paint themselves.
constexpr Page kPages[] = {
    {"COM-Settings", 2, 0, 0, 2, 20, 0, 0, 0, 0, 0, 0},
    {"Debug", 2, 0, 1, 2, 0, 1, 1, 0, 0, 0, 0},
    {"DDS", 9, 4, 8, 4, 0, 0, 0, 0, 1, 0, 1},
    {"User-Waveform", 7, 0, 5, 4, 12, 0, 0, 1, 0, 1, 0},
};

class Flow {
 public:
  explicit Flow(QWidget* page) : page_(page) {}

  template <class Widget>
  Widget* Put(int width, int height) {
    auto* widget = new Widget(page_);
    // Starts a new column when the widget would end below 290. With labels 20 high the step is 24:
    // the eleventh sits at y 248, the twelfth would end at 292 and goes to x 138, y 8.
    if (y_ + height > 290) {
      x_ += 130;
      y_ = 8;
    }
    widget->setGeometry(x_, y_, width, height);
    y_ += height + 4;
    return widget;
  }

 private:
  QWidget* page_;
  int x_ = 8;
  int y_ = 8;
};

void Fill(QWidget* widget, const Page& p, const QFont& small) {
  Flow flow(widget);
  for (int i = 0; i < p.labels + p.smallLabels; ++i) {
    auto* label = flow.Put<QLabel>(75, 20);
    // Small labels come last and override the font that the others inherit from the client widget.
    if (i >= p.labels) label->setFont(small);
    label->setText(QStringLiteral("Label %1").arg(i));
  }
  for (int i = 0; i < p.edits; ++i) flow.Put<QLineEdit>(121, 28)->setText(QStringLiteral("1.000"));
  for (int i = 0; i < p.buttons; ++i)
    flow.Put<QPushButton>(75, 25)->setText(QStringLiteral("send"));
  if (p.comboItems > 0) {
    auto* combo = flow.Put<QComboBox>(145, 28);
    // An editable combo box creates a line edit of its own, which WidgetKinds counts as well.
    combo->setEditable(true);
    QStringList items;
    for (int i = 1; i <= p.comboItems; ++i) items << QStringLiteral("Item %1").arg(i);
    combo->addItems(items);
  }
  for (int i = 0; i < p.checkBoxes; ++i)
    flow.Put<QCheckBox>(97, 17)->setText(QStringLiteral("enable"));
  for (int i = 0; i < p.lists; ++i) flow.Put<QListWidget>(249, 145);
  for (int i = 0; i < p.memos; ++i) {
    QString lines;
    // Integer arithmetic from left to right gives a ramp that wraps: v = 64 yields 127, v = 65
    // yields 128 % 128 = 0, and v = 127 yields 124.
    for (int v = 0; v < 128; ++v) lines += QString::number(v * 127 / 64 % 128) + u'\n';
    flow.Put<QPlainTextEdit>(153, 169)->setPlainText(lines);
  }
  for (int i = 0; i < p.scrollBars; ++i)
    flow.Put<QScrollBar>(201, 25)->setOrientation(Qt::Horizontal);
  for (int i = 0; i < p.progressBars; ++i) flow.Put<QProgressBar>(273, 25)->setTextVisible(false);
  for (int i = 0; i < p.plainWidgets; ++i) flow.Put<QWidget>(81, 18);
}

QStatusBar* StatusBar(QWidget* parent) {
  auto* bar = new QStatusBar(parent);
  auto* panels = new QWidget(bar);
  auto* row = new QHBoxLayout(panels);
  row->setContentsMargins(0, 0, 0, 0);
  for (int width : {150, 200, 0}) {
    auto* panel = new QLabel(QStringLiteral("panel"), panels);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    if (width > 0) panel->setFixedWidth(width);
    // Width 0 marks the panel that takes the remaining space through its stretch factor.
    row->addWidget(panel, width > 0 ? 0 : 1);
  }
  bar->addWidget(panels, 1);
  return bar;
}

std::unique_ptr<QMainWindow> Sized(std::unique_ptr<QMainWindow> window) {
  window->resize(kWidth, kHeight);
  return window;
}

}  // namespace

std::unique_ptr<QMainWindow> MakeLabelWindow() {
  auto window = std::make_unique<QMainWindow>();
  auto* label = new QLabel(QStringLiteral("COM-Settings"));
  label->setFont(Sans(16));
  window->setCentralWidget(label);
  return Sized(std::move(window));
}

std::unique_ptr<QMainWindow> MakePlainWindow() {
  auto window = std::make_unique<QMainWindow>();
  auto* scroller = new QScrollArea(window.get());
  auto* client = new QWidget;
  // The scroll area keeps this size, as it does not resize its widget by default.
  client->setFixedSize(kWidth, kHeight - 23);
  client->setFont(Sans(16));
  scroller->setWidget(client);
  window->setCentralWidget(scroller);
  auto* tabs = new QTabWidget(client);
  tabs->setGeometry(8, 8, 529, 337);
  const QFont small = Sans(11);
  for (const Page& p : kPages) {
    auto* page = new QWidget(tabs);
    tabs->addTab(page, QString::fromLatin1(p.caption));
    Fill(page, p, small);
  }
  new QWidget(client);  // the lamp above the tab row
  window->setStatusBar(StatusBar(window.get()));
  return Sized(std::move(window));
}

namespace {

// The Qt class that a widget is or derives from.
std::string QtClass(const QWidget& widget) {
  // Ends at QWidget at the latest, since its name starts with Q; a namespaced class starts with
  // its namespace and is passed over.
  const QMetaObject* meta = widget.metaObject();
  while (meta->className()[0] != 'Q') meta = meta->superClass();
  return meta->className();
}

}  // namespace

std::map<std::string, int> WidgetKinds(const QWidget& window) {
  std::map<std::string, int> kinds{{QtClass(window), 1}};
  // The search is recursive but leaves out the window itself, hence the initial entry of 1.
  for (const QWidget* w : window.findChildren<QWidget*>()) ++kinds[QtClass(*w)];
  return kinds;
}

}  // namespace korvane::bench
