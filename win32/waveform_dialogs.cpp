// SPDX-License-Identifier: MIT
#include "win32/waveform_dialogs.h"

#include <commctrl.h>
#include <commdlg.h>

#include <string>
#include <vector>

#include "base/wide_text_win32.h"
#include "win32/adapter.h"
#include "win32/waveform_plot.h"

namespace korvane::win32 {

namespace {

using Kind = DialogField::Kind;

// The layout in dialog units, which follow the dialog's font and DPI.
constexpr int kMargin = 7, kLabelWidth = 70, kFieldX = 80, kFieldWidth = 150, kRowHeight = 15;
constexpr int kControlHeight = 12, kArrowsWidth = 10, kBrowseWidth = 50, kButtonWidth = 50;
constexpr int kButtonHeight = 14, kPlotHeight = 86, kMessageHeight = 20;
// 80 + 150 + 7 = 237 units wide, which leaves the plot 237 - 14 = 223 between the margins.
constexpr int kDialogWidth = kFieldX + kFieldWidth + kMargin;
constexpr int kPlotWidth = kDialogWidth - 2 * kMargin;

// What one running dialog holds.
struct Dialog {
  // Every edit goes straight into the caller's model; the dialog keeps no copy to restore on
  // Cancel.
  WaveformDialogModel& model;
  HWND window = nullptr;
  // Set while the dialog writes to its own controls, whose notifications then are no
  // user's acts.
  bool writing = false;
};

// A dialog template with no controls of its own: they are made when it starts, from the
// model's fields. The font is the system's dialog font.
std::vector<WORD> Template(const WaveformDialogModel& model, int height) {
  std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD));
  // This reference points into the vector, so the header is filled in before the first push_back,
  // which may move the storage. Fields not set here stay zero, the control count among them.
  auto& head = *reinterpret_cast<DLGTEMPLATE*>(words.data());
  head.style = DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  head.cx = kDialogWidth;
  head.cy = static_cast<short>(height);
  words.push_back(0);  // no menu
  words.push_back(0);  // the dialog class
  for (const wchar_t c : Widen(model.Title())) words.push_back(c);
  words.push_back(0);
  // DS_SETFONT makes the system expect a point size and a typeface name right after the title; the
  // order of these words is fixed by the template format.
  words.push_back(8);  // points
  for (const wchar_t c : std::wstring(L"MS Shell Dlg")) words.push_back(c);
  words.push_back(0);
  return words;
}

int FieldCount(const WaveformDialogModel& model) {
  return static_cast<int>(model.Fields().size());
}

// Adds up the same rows and gaps that MakeFields steps through, so a change in one needs the
// other. Three fields give 7 + 45 + 4 + 86 + 4 + 20 + 4 + 14 + 7 = 191 units.
int DialogHeight(const WaveformDialogModel& model) {
  return kMargin + FieldCount(model) * kRowHeight + 4 + kPlotHeight + 4 + kMessageHeight + 4 +
         kButtonHeight + kMargin;
}

HWND Make(HWND dialog, const wchar_t* type, const std::wstring& text, DWORD style, int id,
          RECT units) {
  // Turns dialog units into pixels for the dialog's font; the rectangle is a copy, so the caller's
  // stays in units.
  MapDialogRect(dialog, &units);
  HWND control = CreateWindowExW(type == std::wstring(WC_EDITW) ? WS_EX_CLIENTEDGE : 0, type,
                                 text.c_str(), WS_CHILD | WS_VISIBLE | style, units.left, units.top,
                                 units.right - units.left, units.bottom - units.top, dialog,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 GetModuleHandleW(nullptr), nullptr);
  // A control made by CreateWindowExW does not take the dialog's font by itself, and the unit
  // sizes are measured in that font.
  SendMessageW(control, WM_SETFONT, SendMessageW(dialog, WM_GETFONT, 0, 0), FALSE);
  return control;
}

RECT Units(int x, int y, int width, int height) {
  return {x, y, x + width, y + height};
}

LRESULT CALLBACK FileNameProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                              DWORD_PTR data);

// The controls of every field, each row its label first, so a screen reader names each
// field by the label before it.
void MakeFields(Dialog& d) {
  WaveformDialogModel& model = d.model;
  const int count = FieldCount(model);
  for (int i = 0; i < count; ++i) {
    const DialogField& field = model.Fields()[i];
    const int y = kMargin + i * kRowHeight;
    // The row index is added to each id base, and the handlers subtract the base to find the field
    // again.
    const int id = kFieldId + i;
    Make(d.window, WC_STATICW, Widen(field.label), SS_LEFT | SS_CENTERIMAGE, -1,
         Units(kMargin, y, kLabelWidth, kControlHeight));
    const RECT place = Units(kFieldX, y, kFieldWidth, kControlHeight);
    switch (field.kind) {
      case Kind::Integer:
      case Kind::Decimal: {
        HWND edit = Make(d.window, WC_EDITW, Widen(model.NumberText(i)),
                         WS_TABSTOP | ES_AUTOHSCROLL, id, place);
        HWND arrows =
            Make(d.window, UPDOWN_CLASSW, L"", UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS,
                 kArrowsId + i, Units(kFieldX + kFieldWidth, y, kArrowsWidth, kControlHeight));
        // Joining the edit moves the arrows inside its right edge, so the place given above is
        // only provisional. Without UDS_SETBUDDYINT the arrows do not write numbers into the edit
        // themselves.
        SendMessageW(arrows, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
        // Its own position stays in the middle: every step goes to the model.
        SendMessageW(arrows, UDM_SETRANGE32, 0, 2);
        SendMessageW(arrows, UDM_SETPOS32, 0, 1);
        break;
      }
      case Kind::Choice: {
        RECT list = place;
        // A combo box's height includes its opened list; the closed part takes its height from the
        // font.
        list.bottom += 100;  // the drop-down list's room
        HWND box =
            Make(d.window, WC_COMBOBOXW, L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, id, list);
        for (const char* entry : field.texts)
          SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(entry).c_str()));
        // The model's number for a choice is the index of its entry, in the order the texts were
        // added.
        SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(model.Number(i)), 0);
        break;
      }
      case Kind::Check: {
        HWND box = Make(d.window, WC_BUTTONW, Widen(field.texts.at(0)),
                        WS_TABSTOP | BS_AUTOCHECKBOX, id, place);
        SendMessageW(box, BM_SETCHECK, model.Number(i) != 0 ? BST_CHECKED : BST_UNCHECKED, 0);
        break;
      }
      case Kind::Text:
        Make(d.window, WC_EDITW, Widen(model.Text(i)), WS_TABSTOP | ES_AUTOHSCROLL, id, place);
        break;
      case Kind::File:
        // The subclass keeps the address of the Dialog, which lives in RunWaveformDialog until the
        // modal loop ends. The edit is 150 - 50 - 4 = 96 units wide, leaving a gap of 4 before the
        // Browse button.
        SetWindowSubclass(
            Make(d.window, WC_EDITW, Widen(model.Text(i)), WS_TABSTOP | ES_AUTOHSCROLL, id,
                 Units(kFieldX, y, kFieldWidth - kBrowseWidth - 4, kControlHeight)),
            FileNameProc, 0, reinterpret_cast<DWORD_PTR>(&d));
        Make(d.window, WC_BUTTONW, L"Browse...", WS_TABSTOP | BS_PUSHBUTTON, kBrowseId + i,
             Units(kFieldX + kFieldWidth - kBrowseWidth, y, kBrowseWidth, kControlHeight));
        break;
    }
  }
  int y = kMargin + count * kRowHeight + 4;
  RECT plot = Units(kMargin, y, kPlotWidth, kPlotHeight);
  // The plot is not created through Make, so its rectangle is converted here and its font sent
  // separately.
  MapDialogRect(d.window, &plot);
  HWND plotWindow = CreateWaveformPlot(d.window, L"Preview of the list", plot, kDialogPlotId);
  SendMessageW(plotWindow, WM_SETFONT, SendMessageW(d.window, WM_GETFONT, 0, 0), FALSE);
  y += kPlotHeight + 4;
  Make(d.window, WC_STATICW, L"", SS_LEFT | SS_NOPREFIX, kDialogMessageId,
       Units(kMargin, y, kPlotWidth, kMessageHeight));
  y += kMessageHeight + 4;
  const int right = kMargin + kPlotWidth;
  // With the right edge at 7 + 223 = 230, OK starts at 126 and ends at 176, and Cancel runs from
  // 180 to 230.
  Make(d.window, WC_BUTTONW, L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK,
       Units(right - 2 * kButtonWidth - 4, y, kButtonWidth, kButtonHeight));
  Make(d.window, WC_BUTTONW, L"Cancel", WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL,
       Units(right - kButtonWidth, y, kButtonWidth, kButtonHeight));
}

// Shows what the model holds now: the message, the plot, OK and which fields it uses.
void Show(Dialog& d) {
  SetDlgItemTextW(d.window, kDialogMessageId, Widen(d.model.Message()).c_str());
  SetPlotData(GetDlgItem(d.window, kDialogPlotId), d.model.Plot());
  EnableWindow(GetDlgItem(d.window, IDOK), d.model.CanAccept());
  for (int i = 0; i < FieldCount(d.model); ++i) {
    const bool enabled = d.model.Enabled(i);
    // Tries all three ids for every row; GetDlgItem gives null for the arrows or button a field
    // does not have.
    for (const int id : {kFieldId + i, kArrowsId + i, kBrowseId + i})
      if (HWND control = GetDlgItem(d.window, id)) EnableWindow(control, enabled);
  }
}

std::string FieldText(const Dialog& d, int field) {
  return Narrow(WindowText(GetDlgItem(d.window, kFieldId + field)));
}

// Reads the file a File field names when it is not the one read last; true when it read.
bool ReadNamedFile(Dialog& d, int field) {
  const std::string name = FieldText(d, field);
  if (name == d.model.Text(field)) return false;
  // The name is stored first because ReadFile receives only the field's index. It also makes the
  // comparison above fail to differ next time, so leaving the field again does not read the same
  // file twice.
  d.model.SetText(field, name);
  d.model.ReadFile(field);
  return true;
}

void Browse(Dialog& d, int field) {
  std::wstring name = WindowText(GetDlgItem(d.window, kFieldId + field));
  // The buffer starts with the current name as the suggestion and gains MAX_PATH zero characters
  // for the answer: a name of 10 characters gives 270 in all.
  name.resize(MAX_PATH + name.size());
  const std::wstring title = Widen(d.model.Title());
  OPENFILENAMEW open{};
  open.lStructSize = sizeof open;
  open.hwndOwner = d.window;
  // The explicit null at the end and the literal's own terminator form the double null that closes
  // the filter list.
  open.lpstrFilter = L"All files (*.*)\0*.*\0";
  open.lpstrFile = name.data();
  open.nMaxFile = static_cast<DWORD>(name.size());
  open.lpstrTitle = title.c_str();
  // OFN_NOCHANGEDIR keeps the process's current directory, so browsing does not change what
  // relative names refer to.
  open.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
  if (!GetOpenFileNameW(&open)) return;
  d.writing = true;
  // c_str() ends at the first null, which drops the unused rest of the buffer. The notifications
  // are muted by the flag, so the file is read by the explicit call below.
  SetDlgItemTextW(d.window, kFieldId + field, name.c_str());
  d.writing = false;
  ReadNamedFile(d, field);
}

// What the user did to a field's control.
void FieldCommand(Dialog& d, int field, int code) {
  WaveformDialogModel& model = d.model;
  switch (model.Fields()[field].kind) {
    case Kind::Integer:
    case Kind::Decimal:
      // Runs at every keystroke with the raw text, so the model also receives half-typed numbers.
      if (code == EN_CHANGE) model.SetNumberText(field, FieldText(d, field));
      break;
    case Kind::Choice:
      if (code == CBN_SELCHANGE)
        model.SetNumber(field, static_cast<double>(SendDlgItemMessageW(d.window, kFieldId + field,
                                                                       CB_GETCURSEL, 0, 0)));
      break;
    case Kind::Check:
      if (code == BN_CLICKED)
        model.SetNumber(field, IsDlgButtonChecked(d.window, kFieldId + field) == BST_CHECKED);
      break;
    case Kind::Text:
      if (code == EN_CHANGE) model.SetText(field, FieldText(d, field));
      break;
    case Kind::File:
      // A name is read when the user leaves its field, as a file dialog's answer is.
      if (code == EN_KILLFOCUS) ReadNamedFile(d, field);
      break;
  }
}

// Return in a file's name field that names another file than the one read shows what that
// file gives, and takes nothing yet; the dialog sees only the other keys.
LRESULT CALLBACK FileNameProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                              DWORD_PTR data) {
  Dialog& d = *reinterpret_cast<Dialog*>(data);
  const int field = GetDlgCtrlID(edit) - kFieldId;
  // Only where it matters: reading the text sends this window messages too.
  auto another = [&] { return Narrow(WindowText(edit)) != d.model.Text(field); };
  switch (message) {
    case WM_GETDLGCODE: {
      const auto* key = reinterpret_cast<const MSG*>(lParam);
      LRESULT code = DefSubclassProc(edit, message, wParam, lParam);
      // Claiming the key stops the dialog from turning Return into a press of OK. Once the file
      // has been read the names agree, so a second Return goes to the default button.
      if (key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_RETURN && another())
        code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_KEYDOWN:
      // Return on a name already read takes the ordinary path.
      if (wParam != VK_RETURN || !another()) break;
      ReadNamedFile(d, field);
      Show(d);
      return 0;
    case WM_CHAR:
      // The key press is followed by a carriage return character, which a single-line edit would
      // answer with a beep.
      if (wParam == '\r') return 0;
      break;
    case WM_NCDESTROY:
      // Removed at the window's last message, which is still passed on below.
      RemoveWindowSubclass(edit, FileNameProc, 0);
      break;
  }
  return DefSubclassProc(edit, message, wParam, lParam);
}

// One step of a number's arrows.
void Step(Dialog& d, int field, int delta) {
  // With a value of 2, a step of 0.5 and a delta of -1, the model is given 1.5. The edit then
  // shows the model's own text for the number, whatever the model made of it.
  d.model.SetNumber(field, d.model.Number(field) + delta * d.model.Fields()[field].step);
  // Without the flag, the EN_CHANGE from this write would send the formatted text back to the
  // model as if typed.
  d.writing = true;
  SetDlgItemTextW(d.window, kFieldId + field, Widen(d.model.NumberText(field)).c_str());
  d.writing = false;
}

INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG stores it; messages such as WM_SETFONT arrive before that, so only
  // the later cases may use it.
  auto* d = reinterpret_cast<Dialog*>(GetWindowLongPtrW(window, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      d = reinterpret_cast<Dialog*>(lParam);
      SetWindowLongPtrW(window, DWLP_USER, lParam);
      d->window = window;
      // Filling the controls sends change notifications while some rows do not exist yet; the flag
      // keeps them from the model. Show follows once every control is there.
      d->writing = true;
      MakeFields(*d);
      d->writing = false;
      Show(*d);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      if (id == IDOK) {
        // The model is asked again at the moment of the command. A click on OK first takes the
        // focus from a file name field, which reads a newly typed name, so the answer can differ
        // from what was last shown.
        if (d->model.CanAccept()) EndDialog(window, IDOK);
      } else if (id == IDCANCEL) {
        EndDialog(window, IDCANCEL);
      } else if (id >= kBrowseId && id < kBrowseId + FieldCount(d->model)) {
        if (code == BN_CLICKED) Browse(*d, id - kBrowseId);
      } else if (id >= kFieldId && id < kFieldId + FieldCount(d->model) && !d->writing) {
        FieldCommand(*d, id - kFieldId, code);
      } else {
        return FALSE;
      }
      // Each handled command refreshes the whole display, so a single edit can change the message,
      // the plot, OK and which fields are enabled. After EndDialog the window still exists until
      // this procedure returns, so the call still has its controls.
      Show(*d);
      return TRUE;
    }
    case WM_NOTIFY: {
      const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
      const int field = static_cast<int>(header.idFrom) - kArrowsId;
      // The id is checked against the range of rows, since other controls can send notifications
      // too.
      if (header.code != UDN_DELTAPOS || field < 0 || field >= FieldCount(d->model)) return FALSE;
      // The arrows' own position never moves: the model steps the value instead.
      Step(*d, field, reinterpret_cast<const NMUPDOWN*>(lParam)->iDelta);
      Show(*d);
      // A nonzero result makes the arrows refuse the move. The dialog procedure's own return value
      // only says the message was handled, so the result goes through DWLP_MSGRESULT.
      SetWindowLongPtrW(window, DWLP_MSGRESULT, TRUE);
      return TRUE;
    }
  }
  return FALSE;
}

}  // namespace

// Blocks until the dialog closes and returns true only for OK; Cancel and a failure to create the
// dialog both give false. The model holds whatever was entered in either case.
bool RunWaveformDialog(HWND owner, WaveformDialogModel& model) {
  const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  Dialog dialog{model};
  // Both the template words and the Dialog are locals, which suffices because the call below
  // returns only after the dialog has ended.
  const std::vector<WORD> words = Template(model, DialogHeight(model));
  return DialogBoxIndirectParamW(GetModuleHandleW(nullptr),
                                 reinterpret_cast<const DLGTEMPLATE*>(words.data()), owner,
                                 DialogProc, reinterpret_cast<LPARAM>(&dialog)) == IDOK;
}

}  // namespace korvane::win32
