// SPDX-License-Identifier: MIT
#include "win32/control_adapters.h"

#include <commctrl.h>

#include <algorithm>

#include "base/wide_text_win32.h"
#include "win32/accessibility.h"
#include "win32/memo_adapter.h"

namespace korvane::win32 {

namespace {

// Builds a native Windows control for each entry of the layout and keeps it in step with its
// model. Input arrives through Command, Scroll, Notify or a subclass procedure, goes to the model
// through its User methods, and in most adapters a Redraw then shows what the model made of it.
// Handlers that test ProgramWrite::Active drop the notifications set off by the program's own
// writes, which would otherwise come back as user input. Windows are created with no size, so
// Place has to run before they can be seen, and again when the DPI or font changes.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
// Windows knows a subclass by procedure and id together, so installing and removing must both use
// this value.
constexpr UINT_PTR kSubclassId = 1;

// For a child window the menu argument carries the control id, hence the cast of id to HMENU.
HWND Create(const wchar_t* windowClass, DWORD style, DWORD exStyle, HWND parent, int id) {
  return CreateWindowExW(exStyle, windowClass, L"", kChild | style, 0, 0, 0, 0, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)),
                         nullptr);
}

// The read-only fields' silver.
HBRUSH SilverBrush() {
  // Made on the first call and kept until the process ends. Colour hands it out for painting after
  // it has returned, so no caller may delete it.
  static const HBRUSH brush = CreateSolidBrush(RGB(192, 192, 192));
  return brush;
}

// SS_NOPREFIX shows an ampersand in a caption as it is; without it the character would vanish and
// underline the next one, and the drawn width would differ from the measured one.
class LabelAdapter : public Adapter {
 public:
  LabelAdapter(TLabel& label, HWND parent, int id, LayoutRect place)
      : Adapter(label, Create(L"STATIC", SS_LEFT | SS_NOPREFIX, 0, parent, id), place),
        model_(label) {}
  // As wide as the caption needs in its font, and at least its design width.
  void Place(int dpi, HFONT font) override {
    Adapter::Place(dpi, font);
    // Must be set before Fit, which does nothing while font_ is null.
    font_ = font;
    Fit();
  }

 protected:
  void Draw() override {
    SetWindowTextW(Handle(), Widen(model_.Caption()).c_str());
    // A new caption may need another width, so the window is measured again with each text.
    Fit();
  }

 private:
  void Fit() {
    // MakeAdapter redraws before the window is first placed, when there is no font to measure with
    // yet.
    if (font_ == nullptr) return;
    const std::wstring text = Widen(model_.Caption());
    HDC dc = GetDC(Handle());
    // A fresh device context holds the system font, which would give the wrong width for the
    // caption.
    const HGDIOBJ old = SelectObject(dc, font_);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    // The old font goes back before the release, so that font_ is not left selected in a context
    // and can be deleted by its owner.
    SelectObject(dc, old);
    ReleaseDC(Handle(), dc);
    // With a design width of 100 at 144 DPI the minimum is 150 pixels: a caption measuring 120
    // gets 150, one measuring 170 gets 170.
    const int width = std::max(Scale(place_.width, dpi_), static_cast<int>(size.cx));
    SetWindowPos(Handle(), nullptr, 0, 0, width, Scale(place_.height, dpi_),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  TLabel& model_;
  HFONT font_ = nullptr;
};

// The read-only style is chosen once, at creation, while Colour asks the model at each call.
class EditAdapter : public Adapter {
 public:
  EditAdapter(TEdit& edit, HWND parent, int id, LayoutRect place)
      : Adapter(edit,
                Create(L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL | (edit.ReadOnly() ? ES_READONLY : 0),
                       WS_EX_CLIENTEDGE, parent, id),
                place),
        model_(edit) {}
  void Command(int code) override {
    // EN_CHANGE also comes when the program sets the text, so without the second test Draw would
    // feed its own text back to the model.
    if (code != EN_CHANGE || ProgramWrite::Active()) return;
    model_.UserSetText(Narrow(WindowText(Handle())));
    Redraw();  // "?" where Latin-1 has no character
  }
  HBRUSH Colour(HDC dc) override {
    if (!model_.ReadOnly()) return nullptr;
    // The background colour fills the cells behind the characters and the brush the rest of the
    // field, so both need the same silver.
    SetBkColor(dc, RGB(192, 192, 192));
    return SilverBrush();
  }

 protected:
  void Draw() override { ShowText(Handle(), Widen(model_.Text())); }

 private:
  TEdit& model_;
};

// Enter clicks the focused button, as Space does.
class ButtonAdapter : public Adapter {
 public:
  ButtonAdapter(TButton& button, HWND parent, int id, LayoutRect place)
      : Adapter(button, Create(L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 0, parent, id), place),
        model_(button) {
    // The subclass procedure gets this adapter as a raw pointer, so the adapter has to stay at its
    // address until the destructor takes the subclass off.
    SetWindowSubclass(Handle(), Subclass, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
  }
  ~ButtonAdapter() override {
    // The window may already be gone, since destroying a parent destroys its children.
    if (IsWindow(Handle())) RemoveWindowSubclass(Handle(), Subclass, kSubclassId);
  }
  void Command(int code) override {
    if (code == BN_CLICKED && !ProgramWrite::Active()) model_.UserClick();
  }

 protected:
  void Draw() override { SetWindowTextW(Handle(), Widen(model_.Caption()).c_str()); }

 private:
  static LRESULT CALLBACK Subclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                   DWORD_PTR self) {
    // lParam points to a MSG only for WM_GETDLGCODE, and may be null even then. The test below
    // checks the message first and the pointer second, so other messages never have it read.
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    // Claims Enter for the button. Otherwise the dialog key handling would take the key as a press
    // of the default button and WM_KEYDOWN would not arrive below. The button's own answer is kept
    // and the flag added to it.
    if (message == WM_GETDLGCODE && msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN)
      return DefSubclassProc(hwnd, message, wParam, lParam) | DLGC_WANTMESSAGE;
    if (message == WM_KEYDOWN && wParam == VK_RETURN) {
      // Goes straight to the model, as no BN_CLICKED is sent for this key.
      reinterpret_cast<ButtonAdapter*>(self)->model_.UserClick();
      return 0;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
  }
  TButton& model_;
};

class CheckBoxAdapter : public Adapter {
 public:
  CheckBoxAdapter(TCheckBox& box, HWND parent, int id, LayoutRect place)
      : Adapter(box, Create(L"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX, 0, parent, id), place),
        model_(box) {}
  void Command(int code) override {
    if (code != BN_CLICKED || ProgramWrite::Active()) return;
    // BS_AUTOCHECKBOX flips the mark before it sends BN_CLICKED, so the control already holds the
    // new state here. The Redraw after it sets the mark to what the model holds.
    model_.UserSetChecked(SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED);
    Redraw();
  }

 protected:
  void Draw() override {
    SetWindowTextW(Handle(), Widen(model_.Caption()).c_str());
    SendMessageW(Handle(), BM_SETCHECK, model_.Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
  }

 private:
  TCheckBox& model_;
};

// Flows one way, from the model to the control: this class hands no selection back.
class ListBoxAdapter : public Adapter {
 public:
  ListBoxAdapter(TListBox& list, HWND parent, int id, LayoutRect place)
      : Adapter(list,
                Create(L"LISTBOX", WS_TABSTOP | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS,
                       WS_EX_CLIENTEDGE, parent, id),
                place),
        model_(list) {}
  void Place(int dpi, HFONT font) override {
    Adapter::Place(dpi, font);
    SendMessageW(Handle(), LB_SETITEMHEIGHT, 0, Scale(kItemHeight, dpi));
  }

 protected:
  void Draw() override {
    // The model only appends and clears, so the control's items are always a prefix.
    const auto& items = model_.Items();
    // A failed count of -1 becomes the largest size_t, which is above the model's size and so
    // leads to a full refill.
    auto count = static_cast<size_t>(SendMessageW(Handle(), LB_GETCOUNT, 0, 0));
    // More items than the model has means it was cleared. With 5 shown and 8 in the model, items 5
    // to 7 are added; with 5 shown and 2 in the model, the control is emptied and both are added.
    if (count > items.size()) {
      SendMessageW(Handle(), LB_RESETCONTENT, 0, 0);
      count = 0;
    }
    for (size_t i = count; i < items.size(); ++i)
      SendMessageW(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(items[i]).c_str()));
  }

 private:
  TListBox& model_;
};

class ScrollBarAdapter : public Adapter {
 public:
  ScrollBarAdapter(TScrollBar& bar, HWND parent, int id, LayoutRect place)
      : Adapter(bar, Create(L"SCROLLBAR", WS_TABSTOP | SBS_HORZ, 0, parent, id), place),
        model_(bar) {}
  // Arrows and Left, Right, Up and Down step by the small change, the track and Page Up and
  // Page Down by the large one, Home and End go to the ends, the thumb where it is dragged.
  void Scroll(int request) override {
    if (ProgramWrite::Active()) return;
    // The steps start from the model's position, because a native scroll bar does not move its own
    // thumb; it moves when Redraw writes the position back.
    int position = model_.Position();
    switch (request) {
      case SB_LINELEFT:
        position -= model_.SmallChange();
        break;
      case SB_LINERIGHT:
        position += model_.SmallChange();
        break;
      case SB_PAGELEFT:
        position -= model_.LargeChange();
        break;
      case SB_PAGERIGHT:
        position += model_.LargeChange();
        break;
      case SB_LEFT:
        position = model_.Min();
        break;
      case SB_RIGHT:
        position = model_.Max();
        break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: {
        // The scroll message carries just 16 bits of thumb position, so the full value is read
        // from the control. SIF_TRACKPOS gives the place under the drag, which the stored position
        // does not yet show.
        auto info = Sized<SCROLLINFO>();
        info.fMask = SIF_TRACKPOS;
        GetScrollInfo(Handle(), SB_CTL, &info);
        position = info.nTrackPos;
        break;
      }
      default:
        // SB_ENDSCROLL, sent when the key or mouse button is let go, ends here without touching
        // the model.
        return;
    }
    // Not clamped here: from 95 with a large change of 10 the model is asked for 105, even if Max
    // is 100. Redraw then shows the position the model holds.
    model_.UserSetPosition(position);
    Redraw();
  }

 protected:
  void Draw() override {
    auto info = Sized<SCROLLINFO>();
    // The page size is not taken from LargeChange. Windows stops the position at nMax - nPage + 1,
    // so a page of 10 under a Max of 100 would hold the thumb at 91.
    info.fMask = SIF_RANGE | SIF_POS | SIF_PAGE;
    info.nMin = model_.Min();
    info.nMax = model_.Max();
    info.nPos = model_.Position();
    SetScrollInfo(Handle(), SB_CTL, &info, TRUE);
  }

 private:
  TScrollBar& model_;
};

class ProgressBarAdapter : public Adapter {
 public:
  ProgressBarAdapter(TProgressBar& bar, HWND parent, int id, LayoutRect place)
      : Adapter(bar, Create(PROGRESS_CLASSW, 0, 0, parent, id), place), model_(bar) {}

 protected:
  void Draw() override {
    // The range goes first, since the bar limits a new position to the range it has at that
    // moment.
    SendMessageW(Handle(), PBM_SETRANGE32, model_.Min(), model_.Max());
    SendMessageW(Handle(), PBM_SETPOS, model_.Position(), 0);
  }

 private:
  TProgressBar& model_;
};

// The LED, owner-drawn: the lamp in a frame of the button face, a raised bevel and a black
// outline, its caption to the right. It takes no input.
class LedAdapter : public Adapter {
 public:
  LedAdapter(TLedCheck& led, HWND parent, int id, LayoutRect place)
      : Adapter(led, Create(L"STATIC", SS_OWNERDRAW, 0, parent, id), place), model_(led) {}
  void DrawItem(const DRAWITEMSTRUCT& item) override {
    HDC dc = item.hDC;
    const RECT all = item.rcItem;
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    const int side = Scale(kLampSize, dpi_);
    // Used as the left margin too, so the lamp stands equally far from the top, bottom and left:
    // an item 20 high with a lamp of 14 gives 3.
    const int top = (all.bottom - all.top - side) / 2;
    RECT lamp{top, top, top + side, top + side};
    // Each inner square is inset by one pixel at any DPI, the width of one ring. A lamp of 14 has
    // a bevel of 12, a black square of 10 and a coloured centre of 8.
    RECT bevel{lamp.left + 1, lamp.top + 1, lamp.right - 1, lamp.bottom - 1};
    DrawEdge(dc, &bevel, BDR_RAISEDINNER, BF_RECT);
    RECT square{bevel.left + 1, bevel.top + 1, bevel.right - 1, bevel.bottom - 1};
    FillRect(dc, &square, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    const unsigned rgb = LampRgb(model_.Checked());
    // The lamp's colour has red in the high byte, while RGB puts red in the low one, so the parts
    // are taken out singly: 0xFF8040 gives 255, 128, 64.
    const HBRUSH colour = CreateSolidBrush(RGB(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF));
    RECT inside{square.left + 1, square.top + 1, square.right - 1, square.bottom - 1};
    FillRect(dc, &inside, colour);
    // Created for this one painting, so it must be deleted or each redraw would leak a brush. The
    // system and stock brushes used above are shared and stay.
    DeleteObject(colour);
    RECT text{lamp.right + Scale(kLampCaptionGap, dpi_), 0, all.right, all.bottom};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    const std::wstring caption = Widen(model_.Caption());
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }

 protected:
  void Draw() override {
    // DrawItem paints the caption from the model; this keeps the window's own text equal to it.
    SetWindowTextW(Handle(), Widen(model_.Caption()).c_str());
    // At once: the lamp is the visible connection flag.
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    AccessibleStateChanged(Handle());
  }

 private:
  TLedCheck& model_;
};

// The bevel: a sunken line along its bottom edge. It lies under the controls it overlaps
// and lets the mouse through to them.
class BevelAdapter : public Adapter {
 public:
  // Without SS_NOTIFY a static control reports itself as transparent to the mouse. Adding that
  // style would make it catch the clicks meant for what lies beneath.
  BevelAdapter(TBevel& bevel, HWND parent, int id, LayoutRect place)
      : Adapter(bevel, Create(L"STATIC", SS_OWNERDRAW, 0, parent, id), place) {}
  void DrawItem(const DRAWITEMSTRUCT& item) override {
    RECT all = item.rcItem;
    FillRect(item.hDC, &all, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(item.hDC, &all, BDR_SUNKENOUTER, BF_BOTTOM);
  }

 protected:
  // Nothing on the bevel depends on model state; DrawItem paints it whenever Windows asks.
  void Draw() override {}
};

}  // namespace

// The casts are unchecked, so an entry's kind must match the real type of its control.
std::unique_ptr<Adapter> MakeAdapter(const ControlLayout& entry, HWND parent, int id) {
  TControl& c = *entry.control;
  const LayoutRect place = entry.place;
  std::unique_ptr<Adapter> adapter;
  switch (entry.kind) {
    // Both kinds share one adapter; they differ in the font that the main window passes to Place.
    case ControlKind::Label:
    case ControlKind::SmallLabel:
      adapter = std::make_unique<LabelAdapter>(static_cast<TLabel&>(c), parent, id, place);
      break;
    case ControlKind::Edit:
      adapter = std::make_unique<EditAdapter>(static_cast<TEdit&>(c), parent, id, place);
      break;
    case ControlKind::Button:
      adapter = std::make_unique<ButtonAdapter>(static_cast<TButton&>(c), parent, id, place);
      break;
    case ControlKind::CheckBox:
      adapter = std::make_unique<CheckBoxAdapter>(static_cast<TCheckBox&>(c), parent, id, place);
      break;
    case ControlKind::ComboBox:
      // Returns directly because MakeComboBox has already done the first Redraw.
      return MakeComboBox(static_cast<TComboBox&>(c), parent, id, place);
    case ControlKind::Memo:
      adapter = std::make_unique<MemoAdapter>(static_cast<TMemo&>(c), parent, id, place);
      break;
    case ControlKind::ListBox:
      adapter = std::make_unique<ListBoxAdapter>(static_cast<TListBox&>(c), parent, id, place);
      break;
    case ControlKind::ScrollBar:
      adapter = std::make_unique<ScrollBarAdapter>(static_cast<TScrollBar&>(c), parent, id, place);
      break;
    case ControlKind::ProgressBar:
      adapter =
          std::make_unique<ProgressBarAdapter>(static_cast<TProgressBar&>(c), parent, id, place);
      break;
    case ControlKind::Led:
      adapter = std::make_unique<LedAdapter>(static_cast<TLedCheck&>(c), parent, id, place);
      break;
    case ControlKind::Bevel:
      adapter = std::make_unique<BevelAdapter>(static_cast<TBevel&>(c), parent, id, place);
      break;
  }
  // The first drawing waits until the adapter is fully built, so that the derived Draw runs. A
  // kind without a case above would leave the pointer null here.
  adapter->Redraw();
  return adapter;
}

// Page windows: they hold a sheet's controls and pass their notifications on.
namespace {

constexpr wchar_t kPageClass[] = L"KorvanePage";

}  // namespace

PageControlAdapter::PageControlAdapter(TPageControl& pages, HWND parent, HINSTANCE instance)
    : Adapter(pages, Create(WC_TABCONTROLW, WS_TABSTOP, 0, parent, 1), kPageControlPlace),
      model_(pages) {
  // The class must be registered before the loop creates the first page window.
  RegisterWindowClass(instance, kPageClass, ForwardingProc);
  for (TTabSheet* sheet : pages.Pages()) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    const std::wstring caption = Widen(sheet->Caption());
    // The structure wants a writable pointer, but inserting only reads the text. caption has to
    // live until the message has been sent.
    item.pszText = const_cast<wchar_t*>(caption.c_str());
    // Taken before the push_back, so tab number i and pages_[i] belong to the same sheet.
    const auto index = static_cast<WPARAM>(pages_.size());
    SendMessageW(Handle(), TCM_INSERTITEMW, index, reinterpret_cast<LPARAM>(&item));
    // The pages are siblings of the tab control, not its children, and start hidden until Draw
    // shows the active one. WS_EX_CONTROLPARENT lets the Tab key move into the controls they hold.
    pages_.push_back(CreateWindowExW(WS_EX_CONTROLPARENT, kPageClass, caption.c_str(),
                                     WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, parent, nullptr,
                                     instance, nullptr));
  }
  Redraw();
}

// A sheet that is not in the model's list gives an index equal to the list's length, for which
// Page throws std::out_of_range.
HWND PageControlAdapter::PageOf(const TTabSheet& sheet) const {
  const auto& order = model_.Pages();
  return Page(static_cast<int>(std::find(order.begin(), order.end(), &sheet) - order.begin()));
}

void PageControlAdapter::Place(int dpi, HFONT font) {
  Adapter::Place(dpi, font);
  RECT area;
  GetClientRect(Handle(), &area);
  // Shrinks the rectangle to the area under the tabs. The tab row's height depends on the font, so
  // this follows the base Place.
  SendMessageW(Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  // The pages are positioned in the parent's coordinates. The count of 2 converts the rectangle as
  // its two corner points.
  MapWindowPoints(Handle(), GetParent(Handle()), reinterpret_cast<POINT*>(&area), 2);
  for (HWND page : pages_)
    SetWindowPos(page, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void PageControlAdapter::Notify(const NMHDR& header) {
  if (header.code != TCN_SELCHANGE || ProgramWrite::Active()) return;
  // TCN_SELCHANGE comes after the tab has changed, so the current selection is already the new
  // page.
  model_.UserShowPage(static_cast<int>(SendMessageW(Handle(), TCM_GETCURSEL, 0, 0)));
  Redraw();
}

void PageControlAdapter::Draw() {
  const int active = model_.ActivePageIndex();
  SendMessageW(Handle(), TCM_SETCURSEL, active, 0);
  // Indexes the model's pages by the windows made in the constructor, so the model must keep at
  // least that many sheets, in the same order.
  for (size_t i = 0; i < pages_.size(); ++i) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    const std::wstring caption = Widen(model_.Pages()[i]->Caption());
    item.pszText = const_cast<wchar_t*>(caption.c_str());
    SendMessageW(Handle(), TCM_SETITEMW, i, reinterpret_cast<LPARAM>(&item));
    // SW_SHOWNA shows the page without activating it, so a redraw does not pull the activation to
    // it.
    ShowWindow(pages_[i], static_cast<int>(i) == active ? SW_SHOWNA : SW_HIDE);
  }
}

// The two CCS styles stop the bar from sizing and docking itself, which leaves its place to Place
// alone.
StatusBarAdapter::StatusBarAdapter(TStatusBar& bar, HWND parent)
    : Adapter(
          bar,
          Create(STATUSCLASSNAMEW, SBARS_SIZEGRIP | CCS_NORESIZE | CCS_NOPARENTALIGN, 0, parent, 2),
          {0, kClientHeight - kStatusBarHeight, kClientWidth, kStatusBarHeight}),
      model_(bar) {
  Redraw();
}

void StatusBarAdapter::Place(int dpi, HFONT font) {
  // Set before anything else because Height, used below, scales by it.
  dpi_ = dpi;
  SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  const int first = Scale(kStatusPanelWidths[0], dpi);
  // The parts are right edges, not widths: 150 and 200 give 150 and 350 at 96 DPI, 225 and 525 at
  // 144. The -1 runs the last panel to the bar's end.
  const int parts[] = {first, first + Scale(kStatusPanelWidths[1], dpi), -1};
  SendMessageW(Handle(), SB_SETPARTS, 3, reinterpret_cast<LPARAM>(parts));
  // Along the bottom of the client area, whatever its size.
  RECT client;
  GetClientRect(GetParent(Handle()), &client);
  // Worked out from the parent's present size, so it has to run again after each resize of the
  // frame.
  SetWindowPos(Handle(), nullptr, 0, client.bottom - Height(), client.right, Height(),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

int StatusBarAdapter::Height() const {
  return Scale(kStatusBarHeight, dpi_);
}

void StatusBarAdapter::Draw() {
  for (int i = 0; i < 3; ++i) {
    // A leading tab centres a panel's text.
    const std::wstring text = L"\t" + Widen(model_.PanelText(i));
    // The bare panel number leaves the drawing bits at zero, which gives the panel its usual
    // sunken border.
    SendMessageW(Handle(), SB_SETTEXTW, i, reinterpret_cast<LPARAM>(text.c_str()));
  }
}

}  // namespace korvane::win32
