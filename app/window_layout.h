// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string>
#include <vector>

#include "app/main_form.h"

namespace korvane {

// The window's geometry at 96 DPI, in pixels, shared by every binding of the window.
struct LayoutRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const LayoutRect&) const = default;
};

// The client area (the status bar included), the outer window's place on the screen, and
// the status bar: its height and the widths of its first two panels (the third takes the
// rest).
inline constexpr int kClientWidth = 545;
inline constexpr int kClientHeight = 375;
inline constexpr int kWindowLeft = 424;
inline constexpr int kWindowTop = 313;
inline constexpr int kStatusBarHeight = 23;
inline constexpr std::array<int, 2> kStatusPanelWidths = {150, 200};
// The page control, on the client area, and what a screen reader calls it.
inline constexpr LayoutRect kPageControlPlace = {8, 8, 529, 337};
inline constexpr const char* kPagesAccessibleName = "Pages";
// Pixel heights of the window's font and of the small font (value ranges, the LED).
inline constexpr int kFontPixels = 16;
inline constexpr int kSmallFontPixels = 11;
// The item height of the list box and of the combo boxes' lists.
inline constexpr int kItemHeight = 20;

// The LED: a square lamp of this side at the left, vertically centred, its caption this far
// right of the lamp. Lit it is lime; dark, each channel masked with 0x60: dark green.
inline constexpr int kLampSize = 16;
inline constexpr int kLampCaptionGap = 5;
// What a screen reader says of the LED's state, beside its name.
constexpr const char* LampStateText(bool lit) {
  return lit ? "connected" : "closed";
}
constexpr unsigned LampRgb(bool lit) {
  return lit ? 0x00FF00u : 0x00FF00u & 0x606060u;
}

// The native control that stands for a model control.
enum class ControlKind {
  Label,
  SmallLabel,  // a label in the small font
  Edit,
  Button,
  CheckBox,
  ComboBox,
  Memo,
  ListBox,
  ScrollBar,
  ProgressBar,
  Led,
  Bevel,
};

// One control of the window: where it sits and how it is reached.
struct ControlLayout {
  TControl* control;
  ControlKind kind;
  // The sheet it lies on; nullptr for the client area (the LED, above the tab row).
  TTabSheet* sheet;
  // On the sheet, or on the client area.
  LayoutRect place;
  // Its place in its sheet's focus chain (0 first); -1 for a control Tab never reaches.
  int tabOrder;
  // The label that names it on screen, or nullptr.
  TLabel* label;
  // What a screen reader calls it: its label's caption, its own caption, or a name of its
  // own where the caption does not tell it from its neighbours ("send").
  std::string accessibleName;
};

// Every control of the form except the page control and the status bar, in the order a
// binding creates them: on each sheet the bevel first, so that it lies under the controls
// it overlaps.
std::vector<ControlLayout> WindowLayout(TForm1& form);

// The entry of one control of the layout; nullptr when it has none.
const ControlLayout* LayoutOf(const std::vector<ControlLayout>& layout, const TControl& control);

// Where a window of the outer place asked for goes on a screen whose work area is work: at
// that place when it fits; otherwise moved, and if it is larger than the work area sized
// too, so that all of it is inside.
LayoutRect FitToWorkArea(LayoutRect window, LayoutRect work);

// The accessible name of one control of the form; empty for a control the layout lacks.
std::string AccessibleName(TForm1& form, const TControl& control);

}  // namespace korvane
