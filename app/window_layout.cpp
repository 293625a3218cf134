// SPDX-License-Identifier: MIT
#include "app/window_layout.h"

#include <algorithm>

namespace korvane {

namespace {

using K = ControlKind;

// A control that the user reaches with Tab, named by a label or by its own caption.
ControlLayout Focusable(TControl& control, K kind, TTabSheet& sheet, LayoutRect place, int tabOrder,
                        TLabel* label = nullptr, std::string name = {}) {
  // The name is chosen in order: the one passed in, the label's caption, the control's own
  // caption. LB_RX becomes "RX" through its label, and BtnOpen, which has none, becomes "open".
  // The four buttons captioned "send" on the DDS page pass their own names, as they would
  // otherwise be indistinguishable.
  if (name.empty() && label != nullptr) name = label->Caption();
  // The cast gives null for a control without a caption, such as an edit field; with no label
  // either, its name stays empty.
  if (name.empty())
    if (auto* captioned = dynamic_cast<TCaptionControl*>(&control)) name = captioned->Caption();
  return {&control, kind, &sheet, place, tabOrder, label, std::move(name)};
}

// A label, the bevel or the progress bar: never focused.
ControlLayout Fixed(TControl& control, K kind, TTabSheet* sheet, LayoutRect place,
                    std::string name = {}) {
  // -1 marks the control as outside the tab order. No name is derived here, so a caller that wants
  // one must pass it, as the LED does with its own caption.
  return {&control, kind, sheet, place, -1, nullptr, std::move(name)};
}

}  // namespace

// Builds the list anew on each call, so names taken from captions are those of the moment. The
// entries point at the form's own controls and own nothing, so the list must not be used after the
// form is gone.
std::vector<ControlLayout> WindowLayout(TForm1& f) {
  // The sheet numbers do not follow the order of the tabs: TabSheet4 is the debug page, which
  // comes second. These names keep the table below readable.
  TTabSheet& com = f.TabSheet1;
  TTabSheet& debug = f.TabSheet4;
  TTabSheet& dds = f.TabSheet2;
  TTabSheet& wave = f.TabSheet3;
  // Tab order counts from 0 on each page separately and is independent of the order of the
  // entries. On the DDS page the fields ED_Wave, ED_Frq and ED_Amp take 0 to 2 and their send
  // buttons 3 to 5, although each button is listed next to its field. A control added to a page
  // needs a number not yet used there.
  return {
      Fixed(f.Label1, K::Label, &com, {8, 16, 73, 20}),
      Fixed(f.Label2, K::Label, &com, {8, 72, 29, 20}),
      Focusable(f.CB_ComPort, K::ComboBox, com, {56, 64, 145, 28}, 0, &f.Label2),
      Focusable(f.BtnOpen, K::Button, com, {16, 144, 75, 25}, 1),
      Focusable(f.BtnClose, K::Button, com, {112, 144, 75, 25}, 2),

      Fixed(f.Label11, K::Label, &debug, {16, 32, 48, 20}),
      Focusable(f.ED_Debug, K::Edit, debug, {96, 32, 121, 28}, 0, &f.Label11),
      Focusable(f.BtnDebug, K::Button, debug, {232, 32, 75, 25}, 1),
      Fixed(f.Label12, K::Label, &debug, {16, 88, 23, 20}),
      Focusable(f.LB_RX, K::ListBox, debug, {96, 88, 249, 145}, 2, &f.Label12),
      Focusable(f.BtnClr, K::Button, debug, {368, 208, 75, 25}, 3),
      Focusable(f.CB_RX, K::CheckBox, debug, {96, 240, 97, 17}, 4),

      Fixed(f.Bevel1, K::Bevel, &dds, {8, 192, 505, 41}),
      Fixed(f.Label3, K::Label, &dds, {16, 16, 72, 20}),
      Fixed(f.Label14, K::SmallLabel, &dds, {16, 40, 27, 13}),
      Focusable(f.ED_Wave, K::Edit, dds, {104, 16, 121, 28}, 0, &f.Label3),
      Focusable(f.BtnWSend, K::Button, dds, {240, 16, 75, 25}, 3, nullptr, "Send waveform"),
      Fixed(f.Label22, K::Label, &dds, {352, 48, 68, 20}),
      Focusable(f.ED_Max_Frq, K::Edit, dds, {352, 72, 97, 28}, 12, &f.Label22),
      Fixed(f.Label4, K::Label, &dds, {16, 72, 75, 20}),
      Fixed(f.Label15, K::SmallLabel, &dds, {16, 96, 69, 13}),
      Focusable(f.ED_Frq, K::Edit, dds, {104, 72, 121, 28}, 1, &f.Label4),
      Focusable(f.BtnFSend, K::Button, dds, {240, 72, 75, 25}, 4, nullptr, "Send frequency"),
      Fixed(f.Label5, K::Label, &dds, {16, 128, 71, 20}),
      Fixed(f.Label16, K::SmallLabel, &dds, {16, 152, 45, 13}),
      Focusable(f.ED_Amp, K::Edit, dds, {104, 128, 121, 28}, 2, &f.Label5),
      Focusable(f.BtnASend, K::Button, dds, {240, 128, 75, 25}, 5, nullptr, "Send amplitude"),
      Fixed(f.Label13, K::Label, &dds, {16, 184, 44, 20}),
      Fixed(f.Label17, K::SmallLabel, &dds, {16, 208, 45, 13}),
      Focusable(f.ED_Off, K::Edit, dds, {104, 184, 121, 28}, 6, &f.Label13),
      Focusable(f.BtnOSend, K::Button, dds, {240, 184, 75, 25}, 7, nullptr, "Send offset"),
      Fixed(f.Label19, K::Label, &dds, {16, 240, 25, 20}),
      Fixed(f.Label18, K::Label, &dds, {168, 240, 75, 20}),
      Fixed(f.Label20, K::Label, &dds, {320, 240, 29, 20}),
      Fixed(f.Label21, K::Label, &dds, {424, 240, 24, 20}),
      Focusable(f.ED_Min, K::Edit, dds, {16, 264, 89, 28}, 9, &f.Label19),
      // Its label says "Frequency" as the frequency field's does: the name tells them apart.
      Focusable(f.SB_Frq, K::ScrollBar, dds, {112, 264, 201, 25}, 8, &f.Label18, "Frequency sweep"),
      Focusable(f.ED_Max, K::Edit, dds, {320, 264, 89, 28}, 10, &f.Label20),
      Focusable(f.ED_Wert, K::Edit, dds, {424, 264, 89, 28}, 11, &f.Label21),

      Fixed(f.Label23, K::Label, &wave, {32, 8, 113, 20}),
      Focusable(f.CB_Width, K::ComboBox, wave, {32, 32, 129, 28}, 10, &f.Label23),
      Fixed(f.Label6, K::Label, &wave, {8, 96, 71, 20}),
      Focusable(f.Edit4, K::Edit, wave, {96, 88, 65, 28}, 1, &f.Label6),
      Fixed(f.Label7, K::Label, &wave, {8, 136, 75, 20}),
      Focusable(f.Edit5, K::Edit, wave, {96, 128, 65, 28}, 2, &f.Label7),
      Fixed(f.Label8, K::Label, &wave, {8, 176, 74, 20}),
      Focusable(f.ED_MaxItem, K::Edit, wave, {96, 168, 65, 28}, 3, &f.Label8),
      Fixed(f.Label24, K::Label, &wave, {192, 8, 121, 20}),
      Focusable(f.M_Waveform, K::Memo, wave, {192, 32, 153, 169}, 0, &f.Label24),
      Fixed(f.Label9, K::Label, &wave, {360, 40, 40, 20}),
      Focusable(f.ED_Items, K::Edit, wave, {416, 32, 65, 28}, 4, &f.Label9),
      Focusable(f.BtnSave, K::Button, wave, {360, 144, 75, 25}, 7),
      Focusable(f.BtnLoad, K::Button, wave, {360, 176, 75, 25}, 8),
      Fixed(f.Label10, K::Label, &wave, {8, 232, 47, 20}),
      Focusable(f.ED_Status, K::Edit, wave, {72, 232, 273, 28}, 5, &f.Label10),
      Focusable(f.BtnCheck, K::Button, wave, {360, 232, 75, 25}, 6),
      // The progress bar takes no focus; its name is that of the upload it shows.
      Fixed(f.PB1, K::ProgressBar, &wave, {72, 272, 273, 25}, "Upload progress"),
      Focusable(f.BtnWaveSend, K::Button, wave, {360, 264, 137, 33}, 9),

      // On the client area above the tab row, so it shows on every page.
      Fixed(f.LED_Comport, K::Led, nullptr, {440, 8, 81, 18}, f.LED_Comport.Caption()),
  };
}

// Finds the entry by the control's address, not by its name. The result points into the caller's
// vector, so it holds only while that vector lives and is not changed; passing a temporary would
// leave it dangling. It is null for a control the layout does not list.
const ControlLayout* LayoutOf(const std::vector<ControlLayout>& layout, const TControl& control) {
  const auto found = std::find_if(layout.begin(), layout.end(), [&](const ControlLayout& entry) {
    return entry.control == &control;
  });
  return found == layout.end() ? nullptr : &*found;
}

LayoutRect FitToWorkArea(LayoutRect window, LayoutRect work) {
  // The size is cut first because std::clamp needs its lower bound not to exceed its upper one:
  // once the window is no wider or taller than the work area, the differences below cannot be
  // negative.
  window.width = std::min(window.width, work.width);
  window.height = std::min(window.height, work.height);
  // The bounds start at work.x, as a work area need not begin at 0. With a work area from 0 to
  // 1920, a window 500 wide at x = 1800 moves to 1420; one that was cut to the full width lands
  // exactly on work.x.
  window.x = std::clamp(window.x, work.x, work.x + work.width - window.width);
  window.y = std::clamp(window.y, work.y, work.y + work.height - window.height);
  return window;
}

std::string AccessibleName(TForm1& form, const TControl& control) {
  // Kept in a named variable because entry points into it; the name is copied into the return
  // value before the list is destroyed.
  const auto layout = WindowLayout(form);
  const ControlLayout* entry = LayoutOf(layout, control);
  // A control without an entry and a listed one without a name both give an empty string, so the
  // caller cannot tell them apart.
  return entry == nullptr ? std::string() : entry->accessibleName;
}

}  // namespace korvane
