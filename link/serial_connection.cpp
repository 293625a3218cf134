// SPDX-License-Identifier: MIT
#include <exception>

#include "app/main_form.h"
#include "link/com_names.h"

namespace korvane {

namespace {

constexpr const char* kClosedStatus = "Comport = closed";
constexpr const char* kOpenFailedBox = "Error : cant open port";

}  // namespace

std::vector<std::string> TForm1::ComPortItems() {
  std::vector<std::string> items;
  for (int n = 1; n <= kComPortCount; ++n) items.push_back(ComPortName(n));
  return items;
}

void TForm1::BtnOpenClick(TObject*) {
  const std::string name = CB_ComPort.ItemText(CB_ComPort.ItemIndex());
  try {
    ComPort.SetPort(name);
    ComPort.Open();
  } catch (const std::exception&) {
    // The user is told below by a fixed text; the port's own message is not shown.
  }
  if (ComPort.Connected()) {
    StatusBar1.SetPanelText(0, "Comport = " + name);
    LED_Comport.SetChecked(true);
    BtnOpen.SetEnabled(false);
    CB_ComPort.SetEnabled(false);
    // A line left unfinished by an earlier connection is dropped.
    RxLine.clear();
    return;
  }
  ComPort.Close();
  StatusBar1.SetPanelText(0, kClosedStatus);
  LED_Comport.SetChecked(false);
  App.ShowMessage(kOpenFailedBox);
}

void TForm1::BtnCloseClick(TObject*) {
  ComPort.Close();
  StatusBar1.SetPanelText(0, kClosedStatus);
  LED_Comport.SetChecked(false);
  BtnOpen.SetEnabled(true);
  CB_ComPort.SetEnabled(true);
}

}  // namespace korvane
