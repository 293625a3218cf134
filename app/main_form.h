// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/app_services.h"
#include "app/controls.h"
#include "base/release.h"
#include "link/com_port.h"

namespace korvane {

enum class TCloseAction { caNone, caHide, caFree, caMinimize };

// The main window: every control as a model object, the serial port, the two file dialogs
// and the run state. Its handlers are defined in the folders of their subsystems.
class TForm1 : public TObject {
 public:
  explicit TForm1(AppServices& app);
  ~TForm1() override;

  // The window's two own events, run through the handler dispatcher.
  void RaiseCreate();
  void RaiseClose();

  AppServices& App;

  // Controls, in declaration order.
  TPageControl PageControl1;
  TTabSheet TabSheet1{"TabSheet1", "COM-Settings"};
  TTabSheet TabSheet2{"TabSheet2", "DDS"};
  // Panels 2 and 3: the maker's contact details.
  TStatusBar StatusBar1{"StatusBar1", {"", kMakerWebAddress, kMakerMailAddress}};
  TLabel Label1{"Label1", "USB-CDC"};
  TComboBox CB_ComPort;
  TLabel Label2{"Label2", "Port"};
  TButton BtnOpen{"BtnOpen", "open"};
  TButton BtnClose{"BtnClose", "close"};
  TLedCheck LED_Comport{"LED_Comport", "Comport"};
  TComPortN ComPort;
  TTabSheet TabSheet3{"TabSheet3", "User-Waveform"};
  TLabel Label3{"Label3", "Waveform"};
  TEdit ED_Wave{"ED_Wave", ""};
  TLabel Label4{"Label4", "Frequency"};
  TEdit ED_Frq{"ED_Frq", ""};
  TLabel Label5{"Label5", "Amplitude"};
  TEdit ED_Amp{"ED_Amp", ""};
  TMemo M_Waveform;
  TLabel Label6{"Label6", "Min-Value"};
  TEdit Edit4{"Edit4", "0", true};
  TLabel Label7{"Label7", "Max-Value"};
  TEdit Edit5{"Edit5", "4095", true};
  TLabel Label8{"Label8", "Max-Items"};
  TEdit ED_MaxItem{"ED_MaxItem", "", true};
  TEdit ED_Items{"ED_Items", "0", true};
  TLabel Label9{"Label9", "Items"};
  TLabel Label10{"Label10", "Status"};
  TEdit ED_Status{"ED_Status", "? (please check Waveform)", true};
  TButton BtnCheck{"BtnCheck", "check"};
  TButton BtnSave{"BtnSave", "save"};
  TButton BtnLoad{"BtnLoad", "load"};
  TFileDialog OpenDialog1{FileDialogKind::Open};
  TFileDialog SaveDialog1{FileDialogKind::Save};
  TButton BtnWSend{"BtnWSend", "send"};
  TButton BtnFSend{"BtnFSend", "send"};
  TButton BtnASend{"BtnASend", "send"};
  TButton BtnWaveSend{"BtnWaveSend", "send waveform"};
  TTabSheet TabSheet4{"TabSheet4", "Debug"};
  TLabel Label11{"Label11", "Debug"};
  TEdit ED_Debug{"ED_Debug", "HELP"};
  TButton BtnDebug{"BtnDebug", "send"};
  TLabel Label12{"Label12", "RX"};
  TListBox LB_RX{"LB_RX"};
  TButton BtnClr{"BtnClr", "clr"};
  TLabel Label13{"Label13", "Offset"};
  TEdit ED_Off{"ED_Off", ""};
  TButton BtnOSend{"BtnOSend", "send"};
  TLabel Label14{"Label14", "[0...4]"};
  TLabel Label15{"Label15", "[1.0 - 10000.0]"};
  TLabel Label16{"Label16", "[0...4095]"};
  TLabel Label17{"Label17", "[0...4095]"};
  TScrollBar SB_Frq{"SB_Frq", 0, 1000, 10, 100};
  TEdit ED_Min{"ED_Min", "1.000"};
  TEdit ED_Max{"ED_Max", "10000.000"};
  TLabel Label18{"Label18", "Frequency"};
  TLabel Label19{"Label19", "Min"};
  TLabel Label20{"Label20", "Max"};
  TBevel Bevel1{"Bevel1"};
  TEdit ED_Wert{"ED_Wert", "1.000", true};
  TLabel Label21{"Label21", "Frq"};
  TCheckBox CB_RX{"CB_RX", "enable"};
  TEdit ED_Max_Frq{"ED_Max_Frq", "10000.0", true};
  TLabel Label22{"Label22", "Max-FRQ"};
  TLabel Label23{"Label23", "Waveform width"};
  TComboBox CB_Width;
  TLabel Label24{"Label24", "Waveform values"};
  TProgressBar PB1{"PB1"};

  // Event handlers.
  void BtnOpenClick(TObject* Sender);
  void FormCreate(TObject* Sender);
  void BtnCloseClick(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void M_WaveformChange(TObject* Sender);
  void BtnCheckClick(TObject* Sender);
  void BtnSaveClick(TObject* Sender);
  void BtnLoadClick(TObject* Sender);
  void BtnWSendClick(TObject* Sender);
  void BtnFSendClick(TObject* Sender);
  void BtnASendClick(TObject* Sender);
  void BtnDebugClick(TObject* Sender);
  void ComPortRxChar(TObject* Sender, int Count);
  void BtnClrClick(TObject* Sender);
  void BtnWaveSendClick(TObject* Sender);
  void BtnOSendClick(TObject* Sender);
  void SB_FrqChange(TObject* Sender);
  void CB_WidthChange(TObject* Sender);

  // Each subsystem's part of the start state, defined in its folder:
  // - the port's (link/): the names CB_ComPort lists;
  // - the waveform page's (waveform/): the list of widths, the start width in the list and
  //   the size of its table (at construction), the start width as WaveBits with the fields
  //   that show it (at start-up);
  // - the settings' (settings/): the texts the four setting fields start with (at
  //   construction), the frequency limit MaxFrq with the fields that show it (at start-up).
  static std::vector<std::string> ComPortItems();
  static std::vector<std::string> WidthItems();
  void SetWaveformStartTexts();
  void StartWaveformWidth();
  void SetSettingStartTexts();
  void StartFrequencyRange();

  // Shared by several handlers.
  void SendCmd(const std::string& line);
  void EvalRxLine(const std::string& line);
  void CheckWaveform();

  // Run state: lives as long as the window, which lives for the whole run.
  std::string AppPath;
  double MaxFrq = 0.0;
  int32_t WaveBits = 0;
  std::string RxLine;
  // The line whose fault the verdict in ED_Status names, for the preview's mark; nothing
  // while no such verdict stands there.
  std::optional<int> FaultLine;

 private:
  // True while BtnWaveSendClick runs, so that only one upload runs at a time.
  bool uploadRunning_ = false;
};

// The design lines of M_Waveform, as many as the table of the start width holds (n): line i
// holds floor(2047.5 * (1 + sin(pi * i / n))), each followed by CR LF. Defined in waveform/.
std::string DesignWaveformText();

}  // namespace korvane
