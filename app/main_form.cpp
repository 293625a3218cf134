// SPDX-License-Identifier: MIT
#include "app/main_form.h"

#include "app/handler_dispatch.h"

namespace korvane {

TForm1::TForm1(AppServices& app)
    : App(app),
      // Places 0 to 3 in the order the user sees the tabs; the description has the last one
      // in front until start-up brings the first.
      PageControl1("PageControl1", {&TabSheet1, &TabSheet4, &TabSheet2, &TabSheet3}, 3),
      CB_ComPort("CB_ComPort", ComPortItems(), 0),
      ComPort(app),
      M_Waveform("M_Waveform", DesignWaveformText()),
      // No width until SetWaveformStartTexts below picks the start width.
      CB_Width("CB_Width", WidthItems(), -1) {
  auto bind = [this](void (TForm1::*handler)(TObject*), TObject* sender) {
    return [this, handler, sender] { RunHandler(App, [&] { (this->*handler)(sender); }); };
  };
  BtnOpen.OnClick = bind(&TForm1::BtnOpenClick, &BtnOpen);
  BtnClose.OnClick = bind(&TForm1::BtnCloseClick, &BtnClose);
  BtnWSend.OnClick = bind(&TForm1::BtnWSendClick, &BtnWSend);
  BtnFSend.OnClick = bind(&TForm1::BtnFSendClick, &BtnFSend);
  BtnASend.OnClick = bind(&TForm1::BtnASendClick, &BtnASend);
  BtnOSend.OnClick = bind(&TForm1::BtnOSendClick, &BtnOSend);
  SB_Frq.OnChange = bind(&TForm1::SB_FrqChange, &SB_Frq);
  CB_Width.OnChange = bind(&TForm1::CB_WidthChange, &CB_Width);
  M_Waveform.OnChange = bind(&TForm1::M_WaveformChange, &M_Waveform);
  BtnCheck.OnClick = bind(&TForm1::BtnCheckClick, &BtnCheck);
  BtnSave.OnClick = bind(&TForm1::BtnSaveClick, &BtnSave);
  BtnLoad.OnClick = bind(&TForm1::BtnLoadClick, &BtnLoad);
  BtnWaveSend.OnClick = bind(&TForm1::BtnWaveSendClick, &BtnWaveSend);
  BtnDebug.OnClick = bind(&TForm1::BtnDebugClick, &BtnDebug);
  BtnClr.OnClick = bind(&TForm1::BtnClrClick, &BtnClr);
  // Not through the dispatcher: what the receiver lets pass is never shown; the port stops
  // reception instead.
  ComPort.OnRxChar = [this](int count) { ComPortRxChar(&ComPort, count); };
  SetWaveformStartTexts();
  SetSettingStartTexts();
}

TForm1::~TForm1() = default;

void TForm1::RaiseCreate() {
  RunHandler(App, [this] { FormCreate(this); });
}

void TForm1::RaiseClose() {
  RunHandler(App, [this] {
    TCloseAction action = TCloseAction::caFree;
    FormClose(this, action);
  });
}

}  // namespace korvane
