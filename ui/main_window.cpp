// SPDX-License-Identifier: MIT
#include "ui/main_window.h"

#include <QCloseEvent>
#include <algorithm>
#include <utility>
#include <vector>

#include "app/release.h"
#include "ui/app_icon.h"
#include "ui/control_adapters.h"
#include "ui/fonts.h"
#include "ui/waveform_menu.h"

namespace korvane {

namespace {

constexpr int kFontSize = 16;
constexpr int kSmallFontSize = 11;

// Places a sheet's widgets and chains the focusable ones in their tab order.
class Sheet {
 public:
  Sheet(QWidget* page, const QFont& smallFont) : page_(page), smallFont_(smallFont) {}

  template <class Make, class Control>
  auto* Put(Make make, Control& control, QRect place, int tabOrder = -1) {
    auto* widget = make(control, page_);
    widget->setGeometry(place);
    if (tabOrder >= 0) order_.emplace_back(tabOrder, widget);
    return widget;
  }

  // A label at its design size, wider where the caption needs it.
  void Label(TLabel& label, QRect place, const QFont* font = nullptr) {
    MakeLabel(label, page_, place, font);
  }
  // The small font of the value ranges.
  void SmallLabel(TLabel& label, QRect place) { Label(label, place, &smallFont_); }

  // Appends the sheet's widgets to the focus chain after previous; returns the last one.
  QWidget* ChainAfter(QWidget* previous) {
    std::stable_sort(order_.begin(), order_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : order_) {
      QWidget::setTabOrder(previous, entry.second);
      previous = entry.second;
    }
    return previous;
  }

 private:
  QWidget* page_;
  const QFont& smallFont_;  // one font object shared by all small labels
  std::vector<std::pair<int, QWidget*>> order_;
};

QWidget* PageOf(QTabWidget* tabs, const TPageControl& pages, const TTabSheet& sheet) {
  const auto& order = pages.Pages();
  return tabs->widget(
      static_cast<int>(std::find(order.begin(), order.end(), &sheet) - order.begin()));
}

void BuildComSettings(TForm1& f, Sheet& s) {
  s.Label(f.Label1, {8, 16, 73, 20});
  s.Label(f.Label2, {8, 72, 29, 20});
  s.Put(MakeComboBox, f.CB_ComPort, {56, 64, 145, 28}, 0);
  s.Put(MakeButton, f.BtnOpen, {16, 144, 75, 25}, 1);
  s.Put(MakeButton, f.BtnClose, {112, 144, 75, 25}, 2);
}

void BuildDebug(TForm1& f, Sheet& s) {
  s.Label(f.Label11, {16, 32, 48, 20});
  s.Put(MakeEdit, f.ED_Debug, {96, 32, 121, 28}, 0);
  s.Put(MakeButton, f.BtnDebug, {232, 32, 75, 25}, 1);
  s.Label(f.Label12, {16, 88, 23, 20});
  s.Put(MakeListBox, f.LB_RX, {96, 88, 249, 145}, 2);
  s.Put(MakeButton, f.BtnClr, {368, 208, 75, 25}, 3);
  s.Put(MakeCheckBox, f.CB_RX, {96, 240, 97, 17}, 4);
}

void BuildDds(TForm1& f, Sheet& s) {
  // The bevel first, so that it lies under the controls it overlaps.
  s.Put(MakeBevel, f.Bevel1, {8, 192, 505, 41});
  s.Label(f.Label3, {16, 16, 72, 20});
  s.SmallLabel(f.Label14, {16, 40, 27, 13});
  s.Put(MakeEdit, f.ED_Wave, {104, 16, 121, 28}, 0);
  s.Put(MakeButton, f.BtnWSend, {240, 16, 75, 25}, 3);
  s.Label(f.Label22, {352, 48, 68, 20});
  s.Put(MakeEdit, f.ED_Max_Frq, {352, 72, 97, 28}, 12);
  s.Label(f.Label4, {16, 72, 75, 20});
  s.SmallLabel(f.Label15, {16, 96, 69, 13});
  s.Put(MakeEdit, f.ED_Frq, {104, 72, 121, 28}, 1);
  s.Put(MakeButton, f.BtnFSend, {240, 72, 75, 25}, 4);
  s.Label(f.Label5, {16, 128, 71, 20});
  s.SmallLabel(f.Label16, {16, 152, 45, 13});
  s.Put(MakeEdit, f.ED_Amp, {104, 128, 121, 28}, 2);
  s.Put(MakeButton, f.BtnASend, {240, 128, 75, 25}, 5);
  s.Label(f.Label13, {16, 184, 44, 20});
  s.SmallLabel(f.Label17, {16, 208, 45, 13});
  s.Put(MakeEdit, f.ED_Off, {104, 184, 121, 28}, 6);
  s.Put(MakeButton, f.BtnOSend, {240, 184, 75, 25}, 7);
  s.Label(f.Label19, {16, 240, 25, 20});
  s.Label(f.Label18, {168, 240, 75, 20});
  s.Label(f.Label20, {320, 240, 29, 20});
  s.Label(f.Label21, {424, 240, 24, 20});
  s.Put(MakeEdit, f.ED_Min, {16, 264, 89, 28}, 9);
  s.Put(MakeScrollBar, f.SB_Frq, {112, 264, 201, 25}, 8);
  s.Put(MakeEdit, f.ED_Max, {320, 264, 89, 28}, 10);
  s.Put(MakeEdit, f.ED_Wert, {424, 264, 89, 28}, 11);
}

void BuildUserWaveform(TForm1& f, Sheet& s) {
  s.Label(f.Label23, {32, 8, 113, 20});
  s.Put(MakeComboBox, f.CB_Width, {32, 32, 129, 28}, 10);
  s.Label(f.Label6, {8, 96, 71, 20});
  s.Put(MakeEdit, f.Edit4, {96, 88, 65, 28}, 1);
  s.Label(f.Label7, {8, 136, 75, 20});
  s.Put(MakeEdit, f.Edit5, {96, 128, 65, 28}, 2);
  s.Label(f.Label8, {8, 176, 74, 20});
  s.Put(MakeEdit, f.ED_MaxItem, {96, 168, 65, 28}, 3);
  s.Label(f.Label24, {192, 8, 121, 20});
  AddWaveformMenu(s.Put(MakeMemo, f.M_Waveform, {192, 32, 153, 169}, 0), f);
  s.Label(f.Label9, {360, 40, 40, 20});
  s.Put(MakeEdit, f.ED_Items, {416, 32, 65, 28}, 4);
  s.Put(MakeButton, f.BtnSave, {360, 144, 75, 25}, 7);
  s.Put(MakeButton, f.BtnLoad, {360, 176, 75, 25}, 8);
  s.Label(f.Label10, {8, 232, 47, 20});
  s.Put(MakeEdit, f.ED_Status, {72, 232, 273, 28}, 5);
  s.Put(MakeButton, f.BtnCheck, {360, 232, 75, 25}, 6);
  s.Put(MakeProgressBar, f.PB1, {72, 272, 273, 25}, 11);
  s.Put(MakeButton, f.BtnWaveSend, {360, 264, 137, 33}, 9);
}

}  // namespace

MainWindow::MainWindow(TForm1& form) : form_(form), scroller_(new QScrollArea(this)) {
  setWindowTitle(QStringLiteral("Korvane  |  ") + QLatin1String(kVersion));
  setWindowIcon(AppIcon());

  auto* client = new QWidget;
  client->setFixedSize(kClientWidth, kClientHeight - kStatusBarHeight);
  client->setFont(SansSerifFont(kFontSize));
  scroller_->setFrameShape(QFrame::NoFrame);
  scroller_->setFocusPolicy(Qt::NoFocus);
  scroller_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  scroller_->setWidget(client);
  setCentralWidget(scroller_);

  QTabWidget* tabs = MakePageControl(form.PageControl1, client);
  tabs->setGeometry(8, 8, 529, 337);
  const std::pair<TTabSheet*, void (*)(TForm1&, Sheet&)> sheets[] = {
      {&form.TabSheet1, BuildComSettings},
      {&form.TabSheet4, BuildDebug},
      {&form.TabSheet2, BuildDds},
      {&form.TabSheet3, BuildUserWaveform},
  };
  const QFont smallFont = SansSerifFont(kSmallFontSize);
  QWidget* last = tabs;
  for (const auto& [sheet, build] : sheets) {
    Sheet s(PageOf(tabs, form.PageControl1, *sheet), smallFont);
    build(form, s);
    last = s.ChainAfter(last);
  }

  // On the window above the tab row, so it shows on every page.
  MakeLed(form.LED_Comport, client)->setGeometry(440, 8, 81, 18);

  QStatusBar* status = MakeStatusBar(form.StatusBar1, this);
  status->setFixedHeight(kStatusBarHeight);
  setStatusBar(status);

  resize(kClientWidth, kClientHeight);
  move(424, 313);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  form_.RaiseClose();
  event->accept();
}

}  // namespace korvane
