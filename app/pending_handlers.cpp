// Placeholders that keep the core linking while the subsystems are built; each one is
// deleted here when its real definition lands in its own folder.
#include "app/main_form.h"

namespace korvane {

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
