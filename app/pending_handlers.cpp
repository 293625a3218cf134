// Placeholders that keep the core linking while the subsystems are built; each one is
// deleted here when its real definition lands in its own folder.
#include "app/main_form.h"

namespace korvane {

std::string ComDevicePath(const std::string&) {
  return {};
}
std::string VirtualPortDir() {
  return {};
}
struct TComPortN::Impl {};
TComPortN::TComPortN(AppServices& app) : app_(app) {}
TComPortN::~TComPortN() = default;
void TComPortN::SetPort(const std::string& name) {
  port_ = name;
}
void TComPortN::Open() {}
void TComPortN::Close() {}
bool TComPortN::Connected() const {
  return false;
}
int TComPortN::Write(const void*, int) {
  return 0;
}
int TComPortN::InputCount() {
  return 0;
}
int TComPortN::Read(void*, int) {
  return 0;
}

void TForm1::BtnOpenClick(TObject*) {}
void TForm1::BtnCloseClick(TObject*) {}
void TForm1::SendCmd(const std::string&) {}
void TForm1::ComPortRxChar(TObject*, int) {}
void TForm1::EvalRxLine(const std::string&) {}

void TForm1::BtnWSendClick(TObject*) {}
void TForm1::BtnFSendClick(TObject*) {}
void TForm1::BtnASendClick(TObject*) {}
void TForm1::BtnOSendClick(TObject*) {}
void TForm1::SB_FrqChange(TObject*) {}

void TForm1::BtnDebugClick(TObject*) {}
void TForm1::BtnClrClick(TObject*) {}

void TForm1::BtnWaveSendClick(TObject*) {}
void TForm1::BtnSaveClick(TObject*) {}
void TForm1::BtnLoadClick(TObject*) {}

}  // namespace korvane
