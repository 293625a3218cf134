// SPDX-License-Identifier: MIT
#include <string>
#include <vector>

#include "app/main_form.h"
#include "waveform/upload_sequence.h"
#include "waveform/waveform_check.h"

namespace korvane {

namespace {

constexpr const char* kUploadingStatus = "please wait...";
constexpr const char* kPortClosedBox = "Error : port closed";

// What an upload sends: the width and the lines as they passed the check. Edits, width
// changes and loads made during the upload's pauses never reach the wire.
struct Upload {
  int32_t bits;
  std::vector<std::string> lines;
};

// Sends the 2n + 4 lines of the upload exchange, moving PB1 before every data and
// verify-data line. Returns false, having sent no further line, once the connection flag
// is off (a line that SendCmd would drop must not count as sent) or the port has been
// opened again since the start, even on the same device: the board of that connection
// never got the width and the start line.
bool SendUpload(TForm1& form, const Upload& upload) {
  const long connection = form.ComPort.Opens();
  form.PB1.SetMax(UploadBarMax(upload.lines.size()));
  for (const UploadStep& step : UploadSequence(upload.bits, upload.lines)) {
    if (!form.LED_Comport.Checked() || form.ComPort.Opens() != connection) return false;
    // The bar moves only for a line that goes out.
    if (step.position >= 0) form.PB1.SetPosition(step.position);
    form.SendCmd(step.line);
  }
  return true;
}

// The end of an upload gives back "OK" only if nothing changed the status meanwhile: a list
// edited during the upload stays unchecked.
void EndUpload(TForm1& form) {
  if (form.ED_Status.Text() == kUploadingStatus) form.ED_Status.SetText(kCheckPassed);
}

// Holds the one-upload-at-a-time flag for one upload, whichever way it ends.
class RunningUpload {
 public:
  explicit RunningUpload(bool& flag) : flag_(flag) { flag_ = true; }
  ~RunningUpload() { flag_ = false; }
  RunningUpload(const RunningUpload&) = delete;
  RunningUpload& operator=(const RunningUpload&) = delete;

 private:
  bool& flag_;
};

}  // namespace

void TForm1::BtnWaveSendClick(TObject*) {
  // A check during an upload's pause can enable the button and write "OK" again; the
  // running upload still keeps a second one out.
  if (uploadRunning_ || ED_Status.Text() != kCheckPassed) return;
  const Upload upload{WaveBits, M_Waveform.Lines()};
  bool sentAll = false;
  {
    const RunningUpload running(uploadRunning_);
    ED_Status.SetText(kUploadingStatus);
    // Lets the window show the new status before the first line goes out.
    App.ProcessMessages();
    try {
      sentAll = SendUpload(*this, upload);
    } catch (...) {
      // A failed write ends the handler in the error box; the status must not stay at
      // "please wait..." for good, or the user could never retry.
      EndUpload(*this);
      throw;
    }
    EndUpload(*this);
  }
  if (!sentAll) App.ShowMessage(kPortClosedBox);
}

}  // namespace korvane
