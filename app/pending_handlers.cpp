// Placeholders that keep the core linking while the subsystems are built; each one is
// deleted here when its real definition lands in its own folder.
#include "app/main_form.h"

namespace korvane {

void TForm1::BtnWaveSendClick(TObject*) {}
void TForm1::BtnSaveClick(TObject*) {}
void TForm1::BtnLoadClick(TObject*) {}

}  // namespace korvane
