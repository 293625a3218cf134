// SPDX-License-Identifier: MIT
// The Win32 window with its real native controls: classes, places and sizes at 96 and at
// 192 DPI, the focus order, texts and states after start, the user's clicks and keys (sent
// as input, the way a user's reach the window) arriving at the model, and the program's own
// changes not coming back as user events.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "app/window_layout.h"
#include "base/release.h"
#include "base/wide_text_win32.h"
#include "tests/windows/wine.h"
#include "win32/accessibility.h"
#include "win32/main_window.h"
#include "win32/win32_services.h"

namespace korvane {
// Readable failure messages.
void PrintTo(const LayoutRect& r, std::ostream* out) {
  *out << r.x << "," << r.y << " " << r.width << "x" << r.height;
}
}  // namespace korvane

namespace korvane::win32 {
namespace {

std::wstring ClassOf(HWND hwnd) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return name;
}

// A window's place in its parent's client area.
LayoutRect PlaceOf(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, &r);
  MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

std::string Text(HWND hwnd) {
  return Narrow(WindowText(hwnd));
}

class Win32WindowTest : public ::testing::Test {
 protected:
  Win32WindowTest() {
    INITCOMMONCONTROLSEX classes{};
    classes.dwSize = sizeof classes;
    classes.dwICC = ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&classes);
    form = std::make_unique<TForm1>(services);
    window = std::make_unique<MainWindow>(*form, GetModuleHandleW(nullptr));
    services.SetOwner(window->Handle());
    form->RaiseCreate();
    window->Show();
    SetForegroundWindow(window->Handle());
    Pump();
  }
  ~Win32WindowTest() override {
    window.reset();
    form.reset();
  }

  HWND Of(const TControl& control) {
    HWND hwnd = window->HandleOf(control);
    EXPECT_NE(hwnd, nullptr) << control.Name();
    return hwnd;
  }
  // Handles what is pending until done holds, or without done until nothing has come for a
  // few passes; at most two seconds.
  bool Pump(const std::function<bool()>& done = nullptr) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int quiet = 0;
    do {
      services.ProcessMessages();
      if (done ? done() : (GetQueueStatus(QS_ALLINPUT) == 0 && ++quiet >= 3)) return true;
      if (GetQueueStatus(QS_ALLINPUT) != 0) quiet = 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < end);
    return done && done();
  }

  // The user's input, through the system's input queue.
  static void Send(std::initializer_list<INPUT> inputs) {
    std::vector<INPUT> all(inputs);
    SendInput(static_cast<UINT>(all.size()), all.data(), sizeof(INPUT));
  }
  void Click(HWND hwnd, POINT at) {
    ClientToScreen(hwnd, &at);
    INPUT move{}, down{}, up{};
    move.type = down.type = up.type = INPUT_MOUSE;
    move.mi.dx = MulDiv(at.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    move.mi.dy = MulDiv(at.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    down.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    Send({move, down, up});
    Pump([] { return GetAsyncKeyState(VK_LBUTTON) >= 0; });
    Pump();
  }
  void ClickMiddle(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    Click(hwnd, {r.right / 2, r.bottom / 2});
  }
  void Type(const std::wstring& text) {
    for (wchar_t c : text) {
      INPUT down{}, up{};
      down.type = up.type = INPUT_KEYBOARD;
      down.ki.wScan = up.ki.wScan = c;
      down.ki.dwFlags = KEYEVENTF_UNICODE;
      up.ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
      Send({down, up});
    }
    Pump();
  }
  void Key(WORD key) {
    INPUT down{}, up{};
    down.type = up.type = INPUT_KEYBOARD;
    down.ki.wVk = up.ki.wVk = key;
    up.ki.dwFlags = KEYEVENTF_KEYUP;
    Send({down, up});
    Pump();
  }
  COLORREF PixelOf(HWND hwnd, int x, int y) {
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    HDC dc = GetDC(hwnd);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(hwnd, dc);
    return colour;
  }
  std::string PanelText(int i) {
    wchar_t text[256] = {};
    SendMessageW(Of(form->StatusBar1), SB_GETTEXTW, i, reinterpret_cast<LPARAM>(text));
    return Narrow(text);
  }

  Win32Services services{GetModuleHandleW(nullptr)};
  std::unique_ptr<TForm1> form;
  std::unique_ptr<MainWindow> window;
};

// The native class of each kind of control.
const std::map<ControlKind, std::wstring> kClasses = {
    {ControlKind::Label, L"Static"},        {ControlKind::SmallLabel, L"Static"},
    {ControlKind::Edit, L"Edit"},           {ControlKind::Button, L"Button"},
    {ControlKind::CheckBox, L"Button"},     {ControlKind::ComboBox, L"ComboBox"},
    {ControlKind::Memo, L"Edit"},           {ControlKind::ListBox, L"ListBox"},
    {ControlKind::ScrollBar, L"ScrollBar"}, {ControlKind::ProgressBar, L"msctls_progress32"},
    {ControlKind::Led, L"Static"},          {ControlKind::Bevel, L"Static"},
};

TEST_F(Win32WindowTest, EveryControlHasItsClassPlaceAndSizeAt96And192Dpi) {
  const auto check = [&](int dpi) {
    ASSERT_EQ(window->Dpi(), dpi);
    RECT client;
    GetClientRect(window->Handle(), &client);
    EXPECT_EQ(client.right, Scale(kClientWidth, dpi));
    EXPECT_EQ(client.bottom, Scale(kClientHeight, dpi));
    for (const ControlLayout& entry : WindowLayout(*form)) {
      HWND hwnd = Of(*entry.control);
      const std::string name = entry.control->Name();
      EXPECT_EQ(_wcsicmp(ClassOf(hwnd).c_str(), kClasses.at(entry.kind).c_str()), 0) << name;
      const LayoutRect& p = entry.place;
      const LayoutRect want{Scale(p.x, dpi), Scale(p.y, dpi), Scale(p.width, dpi),
                            Scale(p.height, dpi)};
      const LayoutRect got = PlaceOf(hwnd);
      if (entry.kind == ControlKind::Label || entry.kind == ControlKind::SmallLabel) {
        // Labels fit their caption: their design width, or more where the font needs it.
        EXPECT_EQ((LayoutRect{got.x, got.y, want.width, got.height}), want) << name;
        EXPECT_GE(got.width, want.width) << name;
      } else {
        EXPECT_EQ(got, want) << name;
      }
      // A sheet's controls lie on its page; the LED on the client area above the tabs.
      HWND parent = entry.sheet ? GetParent(Of(form->PageControl1)) : nullptr;
      if (entry.sheet) {
        EXPECT_EQ(GetParent(GetParent(hwnd)), parent) << name;
      }
    }
    EXPECT_EQ(PlaceOf(Of(form->PageControl1)),
              (LayoutRect{Scale(8, dpi), Scale(8, dpi), Scale(529, dpi), Scale(337, dpi)}));
    EXPECT_EQ(ClassOf(Of(form->PageControl1)), WC_TABCONTROLW);
    HWND status = Of(form->StatusBar1);
    EXPECT_EQ(ClassOf(status), STATUSCLASSNAMEW);
    EXPECT_EQ(PlaceOf(status), (LayoutRect{0, client.bottom - Scale(kStatusBarHeight, dpi),
                                           client.right, Scale(kStatusBarHeight, dpi)}));
    int parts[3] = {};
    ASSERT_EQ(SendMessageW(status, SB_GETPARTS, 3, reinterpret_cast<LPARAM>(parts)), 3);
    EXPECT_EQ(parts[0], Scale(150, dpi));
    EXPECT_EQ(parts[1], Scale(350, dpi));
    EXPECT_EQ(parts[2], -1);
    EXPECT_TRUE(GetWindowLongW(status, GWL_STYLE) & SBARS_SIZEGRIP);
    // Where the window is as large as its controls, it shows no scroll bars.
    SCROLLBARINFO bar{};
    bar.cbSize = sizeof bar;
    GetScrollBarInfo(GetParent(GetParent(Of(form->PageControl1))), OBJID_HSCROLL, &bar);
    EXPECT_TRUE(bar.rgstate[0] & STATE_SYSTEM_INVISIBLE);
  };
  check(96);
  // One field spelled out, so the table's own numbers are pinned too.
  EXPECT_EQ(PlaceOf(Of(form->ED_Frq)), (LayoutRect{104, 72, 121, 28}));

  RECT suggested;
  GetWindowRect(window->Handle(), &suggested);
  SendMessageW(window->Handle(), WM_DPICHANGED, MAKEWPARAM(192, 192),
               reinterpret_cast<LPARAM>(&suggested));
  check(192);
  EXPECT_EQ(PlaceOf(Of(form->ED_Frq)), (LayoutRect{208, 144, 242, 56}));
}

TEST_F(Win32WindowTest, AWindowThatWouldNotFitItsWorkAreaIsMovedAndSizedToFit) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(window->Handle(), MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT work = monitor.rcWork;
  RECT place;
  GetWindowRect(window->Handle(), &place);
  EXPECT_EQ(place.left, kWindowLeft);  // the screen has room for it
  EXPECT_EQ(place.top, kWindowTop);
  // Moved to a monitor's far corner at a DPI at which it is larger than the screen.
  RECT corner{work.right - 10, work.bottom - 10, work.right + 600, work.bottom + 400};
  SendMessageW(window->Handle(), WM_DPICHANGED, MAKEWPARAM(480, 480),
               reinterpret_cast<LPARAM>(&corner));
  GetWindowRect(window->Handle(), &place);
  EXPECT_GE(place.left, work.left);
  EXPECT_GE(place.top, work.top);
  EXPECT_LE(place.right, work.right);
  EXPECT_LE(place.bottom, work.bottom);
  // Smaller than its controls: the scroll bars show.
  SCROLLBARINFO bar{};
  bar.cbSize = sizeof bar;
  GetScrollBarInfo(GetParent(GetParent(Of(form->PageControl1))), OBJID_HSCROLL, &bar);
  EXPECT_FALSE(bar.rgstate[0] & STATE_SYSTEM_INVISIBLE);
}

TEST_F(Win32WindowTest, TabMovesInTheTabOrderOfEachPage) {
  const std::pair<TTabSheet*, std::vector<const TControl*>> pages[] = {
      {&form->TabSheet1, {&form->CB_ComPort, &form->BtnOpen, &form->BtnClose}},
      {&form->TabSheet4,
       {&form->ED_Debug, &form->BtnDebug, &form->LB_RX, &form->BtnClr, &form->CB_RX}},
      {&form->TabSheet2,
       {&form->ED_Wave, &form->ED_Frq, &form->ED_Amp, &form->BtnWSend, &form->BtnFSend,
        &form->BtnASend, &form->ED_Off, &form->BtnOSend, &form->SB_Frq, &form->ED_Min,
        &form->ED_Max, &form->ED_Wert, &form->ED_Max_Frq}},
      // BtnCheck is disabled after start and the progress bar takes no focus.
      {&form->TabSheet3,
       {&form->M_Waveform, &form->Edit4, &form->Edit5, &form->ED_MaxItem, &form->ED_Items,
        &form->ED_Status, &form->BtnSave, &form->BtnLoad, &form->BtnWaveSend, &form->CB_Width}},
  };
  // The control a window belongs to (a combo box's edit field).
  const auto owner = [&](HWND hwnd) {
    while (hwnd && !Adapter::Of(hwnd)) hwnd = GetParent(hwnd);
    return hwnd ? &Adapter::Of(hwnd)->Control() : nullptr;
  };
  for (const auto& [sheet, order] : pages) {
    form->PageControl1.ShowPage(static_cast<int>(
        std::find(form->PageControl1.Pages().begin(), form->PageControl1.Pages().end(), sheet) -
        form->PageControl1.Pages().begin()));
    SetFocus(Of(*order.front()));
    Pump();
    for (size_t i = 1; i <= order.size() + 1; ++i) {
      Key(VK_TAB);
      // After the last control the tabs, then the first control again.
      const TControl* want = i < order.size()    ? order[i]
                             : i == order.size() ? &form->PageControl1
                                                 : order.front();
      EXPECT_EQ(owner(GetFocus()), want) << sheet->Caption() << " " << i;
    }
  }
}

TEST_F(Win32WindowTest, TextsAndStatesRightAfterStart) {
  EXPECT_EQ(Text(window->Handle()), std::string("Korvane  |  ") + kVersion);
  EXPECT_NE(GetClassLongPtrW(window->Handle(), GCLP_HICON), 0);
  HWND tabs = Of(form->PageControl1);
  ASSERT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 4);
  const char* captions[] = {"COM-Settings", "Debug", "DDS", "User-Waveform"};
  for (int i = 0; i < 4; ++i) {
    wchar_t text[64] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 64;
    SendMessageW(tabs, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(Narrow(text), captions[i]);
  }
  EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(PanelText(0), "\tComport = closed");
  EXPECT_EQ(PanelText(1), std::string("\t") + kMakerWebAddress);
  EXPECT_EQ(PanelText(2), std::string("\t") + kMakerMailAddress);

  const std::pair<const TEdit*, const char*> edits[] = {
      {&form->ED_Debug, "HELP"}, {&form->ED_Wave, "0"},        {&form->ED_Max_Frq, "50000.000"},
      {&form->ED_Frq, "100.0"},  {&form->ED_Amp, "2000"},      {&form->ED_Off, "0"},
      {&form->ED_Min, "1.000"},  {&form->ED_Max, "50000.000"}, {&form->ED_Wert, "1.000"},
      {&form->Edit4, "0"},       {&form->Edit5, "4095"},       {&form->ED_MaxItem, "128"},
      {&form->ED_Items, "128"},  {&form->ED_Status, "OK"},
  };
  for (const auto& [edit, text] : edits) {
    EXPECT_EQ(Text(Of(*edit)), text) << edit->Name();
    EXPECT_EQ((GetWindowLongW(Of(*edit), GWL_STYLE) & ES_READONLY) != 0, edit->ReadOnly())
        << edit->Name();
  }
  HWND com = Of(form->CB_ComPort);
  EXPECT_EQ(SendMessageW(com, CB_GETCOUNT, 0, 0), 20);
  EXPECT_EQ(Text(com), "COM1");
  HWND width = Of(form->CB_Width);
  EXPECT_EQ(SendMessageW(width, CB_GETCOUNT, 0, 0), 12);
  EXPECT_EQ(SendMessageW(width, CB_GETCURSEL, 0, 0), 6);
  EXPECT_EQ(Text(width), "7bit (128)");
  EXPECT_EQ(Text(Of(form->M_Waveform)), DesignWaveformText());
  EXPECT_EQ(SendMessageW(Of(form->LB_RX), LB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessageW(Of(form->CB_RX), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(Text(Of(form->CB_RX)), "enable");
  EXPECT_FALSE(IsWindowEnabled(Of(form->BtnCheck)));
  EXPECT_TRUE(IsWindowEnabled(Of(form->BtnSave)));
  EXPECT_EQ(Text(Of(form->BtnWaveSend)), "send waveform");
  EXPECT_EQ(Text(Of(form->BtnFSend)), "send");
  EXPECT_EQ(GetScrollPos(Of(form->SB_Frq), SB_CTL), 0);
  EXPECT_EQ(SendMessageW(Of(form->PB1), PBM_GETPOS, 0, 0), 0);

  // The lamp, dark green in its black outline; lit bright green.
  HWND led = Of(form->LED_Comport);
  EXPECT_EQ(PixelOf(led, 9, 9), RGB(0, 96, 0));
  EXPECT_EQ(PixelOf(led, 3, 3), RGB(0, 0, 0));
  form->LED_Comport.SetChecked(true);
  EXPECT_EQ(PixelOf(led, 9, 9), RGB(0, 255, 0));
  // Read-only fields are silver, the others not.
  form->PageControl1.ShowPage(3);
  Pump();
  const auto inside = [&](const TEdit& edit) {
    RECT r;
    GetClientRect(Of(edit), &r);
    return PixelOf(Of(edit), r.right - 3, r.bottom / 2);
  };
  EXPECT_EQ(inside(form->ED_Status), RGB(192, 192, 192));
  form->PageControl1.ShowPage(2);
  Pump();
  EXPECT_EQ(inside(form->ED_Wert), RGB(192, 192, 192));
  EXPECT_NE(inside(form->ED_Frq), RGB(192, 192, 192));
}

TEST_F(Win32WindowTest, AScreenReaderHearsEachControlsNameAndTheLampsState) {
  // The object each control hands the accessibility tools. (Wine cannot carry it to another
  // process's tools: it has no proxy for IAccessible. On Windows the tools' own call is
  // asked too.)
  const auto accessible = [](HWND hwnd) {
    IAccessible* object = AccessibleObjectOf(hwnd);
    EXPECT_NE(object, nullptr);
    if (object != nullptr && !RunningUnderWine()) {
      object->Release();
      object = nullptr;
      EXPECT_EQ(AccessibleObjectFromWindow(hwnd, OBJID_CLIENT, IID_IAccessible,
                                           reinterpret_cast<void**>(&object)),
                S_OK);
    }
    return object;
  };
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  const auto text = [&](HWND hwnd, HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*)) {
    IAccessible* object = accessible(hwnd);
    if (object == nullptr) return std::string();
    BSTR value = nullptr;
    (object->*get)(self, &value);
    const std::string result = value ? Narrow(value) : std::string();
    SysFreeString(value);
    object->Release();
    return result;
  };
  for (const ControlLayout& entry : WindowLayout(*form)) {
    if (entry.accessibleName.empty()) continue;
    EXPECT_EQ(text(Of(*entry.control), &IAccessible::get_accName), entry.accessibleName)
        << entry.control->Name();
  }
  // A combo box's edit field, which holds the focus, is named too; so are the tabs.
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  GetComboBoxInfo(Of(form->CB_ComPort), &info);
  EXPECT_EQ(text(info.hwndItem, &IAccessible::get_accName), "Port");
  EXPECT_EQ(text(Of(form->BtnOSend), &IAccessible::get_accName), "Send offset");
  EXPECT_EQ(text(Of(form->PageControl1), &IAccessible::get_accName), kPagesAccessibleName);

  HWND led = Of(form->LED_Comport);
  const auto checked = [&] {
    IAccessible* object = accessible(led);
    VARIANT state{};
    object->get_accState(self, &state);
    object->Release();
    return (state.lVal & STATE_SYSTEM_CHECKED) != 0;
  };
  EXPECT_EQ(text(led, &IAccessible::get_accValue), "closed");
  EXPECT_FALSE(checked());
  form->LED_Comport.SetChecked(true);
  EXPECT_EQ(text(led, &IAccessible::get_accValue), "connected");
  EXPECT_TRUE(checked());
}

TEST_F(Win32WindowTest, TheUsersClicksAndKeysReachTheModel) {
  int frequencySends = 0, amplitudeSends = 0, widthChanges = 0, memoChanges = 0, sweeps = 0;
  form->BtnFSend.OnClick = [&] { ++frequencySends; };
  form->BtnASend.OnClick = [&] { ++amplitudeSends; };
  form->CB_Width.OnChange = [&] { ++widthChanges; };
  form->M_Waveform.OnChange = [&] { ++memoChanges; };
  const auto sweep = form->SB_Frq.OnChange;
  form->SB_Frq.OnChange = [&] {
    ++sweeps;
    sweep();
  };

  // A click on the DDS tab shows the page.
  HWND tabs = Of(form->PageControl1);
  RECT tab;
  SendMessageW(tabs, TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&tab));
  Click(tabs, {(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
  EXPECT_EQ(form->PageControl1.ActivePageIndex(), 2);
  EXPECT_TRUE(IsWindowVisible(Of(form->ED_Frq)));

  // Typing into a field; the send button by click and by Enter.
  ClickMiddle(Of(form->ED_Frq));
  Key(VK_END);
  Type(L"25");
  EXPECT_EQ(form->ED_Frq.Text(), "100.025");
  Type(L"\u20AC");  // beyond Latin-1
  EXPECT_EQ(form->ED_Frq.Text(), "100.025?");
  EXPECT_EQ(Text(Of(form->ED_Frq)), "100.025?");
  ClickMiddle(Of(form->BtnFSend));
  EXPECT_EQ(frequencySends, 1);
  SetFocus(Of(form->BtnASend));
  Key(VK_RETURN);
  EXPECT_EQ(amplitudeSends, 1);
  EXPECT_EQ(frequencySends, 1);

  // The sweep's right arrow: one small step, its handler shows the frequency.
  HWND bar = Of(form->SB_Frq);
  RECT r;
  GetClientRect(bar, &r);
  Click(bar, {r.right - 3, r.bottom / 2});
  EXPECT_EQ(form->SB_Frq.Position(), 10);
  EXPECT_EQ(sweeps, 1);
  EXPECT_EQ(Text(Of(form->ED_Wert)), form->ED_Wert.Text());
  EXPECT_NE(form->ED_Wert.Text(), "1.000");
  Key(VK_END);
  EXPECT_EQ(form->SB_Frq.Position(), 1000);
  EXPECT_EQ(sweeps, 2);

  // The width: typed characters complete to the first item that begins with them.
  form->PageControl1.ShowPage(3);
  Pump();
  HWND width = Of(form->CB_Width);
  SetFocus(width);
  Pump();
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  GetComboBoxInfo(width, &info);
  SendMessageW(info.hwndItem, EM_SETSEL, 0, -1);
  Type(L"1");
  EXPECT_EQ(form->CB_Width.ItemIndex(), 0);
  EXPECT_EQ(Text(width), "1bit (2)");
  Type(L"0");
  EXPECT_EQ(form->CB_Width.ItemIndex(), 9);
  EXPECT_EQ(Text(width), "10bit (1024)");
  EXPECT_EQ(widthChanges, 2);
  Key(VK_DOWN);
  EXPECT_EQ(form->CB_Width.ItemIndex(), 10);
  EXPECT_EQ(widthChanges, 3);
  Key(VK_BACK);  // any other edit: no item
  EXPECT_EQ(form->CB_Width.ItemIndex(), -1);
  EXPECT_EQ(widthChanges, 4);

  // The memo: each edit raises its change event; Tab leaves it.
  HWND memo = Of(form->M_Waveform);
  ClickMiddle(memo);
  SendMessageW(memo, EM_SETSEL, 0, 0);
  Type(L"7");
  EXPECT_EQ(memoChanges, 1);
  EXPECT_EQ(form->M_Waveform.Text().substr(0, 5), "72047");
  Key(VK_TAB);
  EXPECT_EQ(GetFocus(), Of(form->Edit4));
  EXPECT_EQ(memoChanges, 1);
}

TEST_F(Win32WindowTest, TheProgramsOwnChangesDoNotComeBackAsUserEvents) {
  int widthChanges = 0, portChanges = 0, memoChanges = 0;
  form->CB_Width.OnChange = [&] { ++widthChanges; };
  form->CB_ComPort.OnChange = [&] { ++portChanges; };
  form->M_Waveform.OnChange = [&] { ++memoChanges; };

  form->CB_Width.SetItemIndex(3);
  form->CB_ComPort.SetItemIndex(4);
  form->ED_Frq.SetText("42");
  form->ED_Debug.SetText("\xE9t\xE9");
  form->M_Waveform.SetText("1\n2\r");  // the model raises its change once itself
  form->PageControl1.ShowPage(3);
  form->StatusBar1.SetPanelText(0, "Comport = open");
  form->PB1.SetMax(128);
  form->PB1.SetPosition(64);
  form->BtnCheck.SetEnabled(true);
  Pump();
  EXPECT_EQ(widthChanges, 0);
  EXPECT_EQ(portChanges, 0);
  EXPECT_EQ(memoChanges, 1);
  // Had a notification come back, the combo boxes' items would be lost to a text edit.
  EXPECT_EQ(form->CB_Width.ItemIndex(), 3);
  EXPECT_EQ(form->CB_ComPort.ItemIndex(), 4);
  EXPECT_EQ(Text(Of(form->CB_Width)), "4bit (16)");
  EXPECT_EQ(Text(Of(form->CB_ComPort)), "COM5");
  EXPECT_EQ(Text(Of(form->ED_Frq)), "42");
  EXPECT_EQ(Text(Of(form->ED_Debug)), "\xE9t\xE9");
  EXPECT_EQ(Text(Of(form->M_Waveform)), "1\r\n2\r\n");
  EXPECT_EQ(form->M_Waveform.Text(), "1\r\n2\r\n");
  EXPECT_EQ(SendMessageW(Of(form->PageControl1), TCM_GETCURSEL, 0, 0), 3);
  EXPECT_TRUE(IsWindowVisible(Of(form->M_Waveform)));
  EXPECT_FALSE(IsWindowVisible(Of(form->ED_Frq)));
  EXPECT_EQ(PanelText(0), "\tComport = open");
  EXPECT_EQ(SendMessageW(Of(form->PB1), PBM_GETRANGE, FALSE, 0), 128);
  EXPECT_EQ(SendMessageW(Of(form->PB1), PBM_GETPOS, 0, 0), 64);
  EXPECT_TRUE(IsWindowEnabled(Of(form->BtnCheck)));
  // A user's edit that replaces the whole memo counts as one, with the model's event.
  window->Memo().ReplaceAsUserEdit("5\r\n");
  Pump();
  EXPECT_EQ(form->M_Waveform.Text(), "5\r\n");
  EXPECT_EQ(memoChanges, 2);
}

TEST_F(Win32WindowTest, ClosingEndsTheMainLoopAlsoWhenANestedLoopTookTheQuitMessage) {
  int closes = 0;
  const auto close = [&] { ++closes; };
  // A control's own modal loop (as a scroll bar runs while its arrow is held) that ends at
  // the quit message and drops it; the user closes the window meanwhile.
  services.PostToUiThread([&] {
    PostMessageW(window->Handle(), WM_CLOSE, 0, 0);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    close();
  });
  // Should the loop miss the window's end, this ends it with another status.
  const UINT_PTR watchdog =
      SetTimer(nullptr, 0, 10000, [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(1); });
  EXPECT_EQ(services.Run(window->Handle()), 0);
  KillTimer(nullptr, watchdog);
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(IsWindow(window->Handle()));
}

}  // namespace
}  // namespace korvane::win32
