// SPDX-License-Identifier: MIT
// The memo's waveform tools in the Win32 window: its context menu's entries, the generate
// and import dialogs as native dialogs driven through their real controls, the list they
// make put into the memo as an edit, the preview's GDI plot and its marks, and Escape,
// which closes either.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "base/wide_text_win32.h"
#include "tests/support/headless_services.h"
#include "waveform/waveform_dialog_model.h"
#include "waveform/waveform_shapes.h"
#include "win32/main_window.h"
#include "win32/waveform_dialogs.h"
#include "win32/waveform_plot.h"
#include "win32/waveform_preview.h"
#include "win32/win32_services.h"

namespace korvane::win32 {
namespace {

// Runs the steps one after the other on the dialog once it shows, each on a timer tick of
// its own, so what a step posted (a key) is handled by the dialog's own loop before the
// next step looks. The last step must close the dialog.
class DialogScript {
 public:
  explicit DialogScript(std::vector<std::function<void(HWND)>> steps) : steps_(std::move(steps)) {
    current_ = this;
    timer_ = SetTimer(nullptr, 0, 20, Tick);
  }
  ~DialogScript() {
    KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  bool Finished() const { return next_ == steps_.size(); }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    DialogScript* s = current_;
    HWND dialog = GetActiveWindow();
    if (s == nullptr || dialog == nullptr || !IsWindowVisible(dialog) ||
        GetDlgItem(dialog, kDialogMessageId) == nullptr)
      return;
    if (!s->Finished()) return s->steps_[s->next_++](dialog);
    // The last step should have closed it: a second later, a failure ends it.
    if (++s->late_ == 50) {
      ADD_FAILURE() << "the dialog is still open after its last step";
      EndDialog(dialog, IDABORT);
    }
  }
  static inline DialogScript* current_ = nullptr;
  std::vector<std::function<void(HWND)>> steps_;
  size_t next_ = 0;
  int late_ = 0;
  UINT_PTR timer_ = 0;
};

HWND Field(HWND dialog, const WaveformDialogModel& model, const char* name) {
  return GetDlgItem(dialog, kFieldId + model.IndexOf(name));
}

std::string Text(HWND window) {
  return Narrow(WindowText(window));
}

std::string Message(HWND dialog) {
  return Text(GetDlgItem(dialog, kDialogMessageId));
}

// A key pressed in the control with the focus, as the keyboard delivers it.
void Press(HWND control, WPARAM key) {
  SetFocus(control);
  PostMessageW(control, WM_KEYDOWN, key, 1);
  PostMessageW(control, WM_KEYUP, key, 1 | (1u << 30) | (1u << 31));
}

// Handles messages until the condition holds, for at most two seconds.
bool PumpUntil(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    Sleep(10);
  }
  return true;
}

TEST(WaveformDialogWin32, GeneratesThroughItsControlsAndOkTakesTheList) {
  GenerateModel model(128);
  DialogScript script({
      [&](HWND d) {
        EXPECT_EQ(Text(d), "Generate waveform");
        EXPECT_EQ(Text(Field(d, model, "Items")), "128");  // the table of the width shown
        EXPECT_EQ(Message(d), "128 values");
        EXPECT_FALSE(IsWindowEnabled(Field(d, model, "Duty")));
        // Tab goes down the rows, and each field follows its label, which names it.
        EXPECT_EQ(GetNextDlgTabItem(d, Field(d, model, "Shape"), FALSE), Field(d, model, "Items"));
        EXPECT_EQ(GetNextDlgTabItem(d, Field(d, model, "Items"), FALSE), Field(d, model, "Cycles"));
        EXPECT_EQ(Text(GetWindow(Field(d, model, "Phase"), GW_HWNDPREV)), "Phase (degrees)");
        Press(Field(d, model, "Shape"), VK_DOWN);  // sine to triangle
      },
      [&](HWND d) {
        EXPECT_EQ(model.Number(GenerateModel::Shape), static_cast<int>(WaveShape::Triangle));
        SetWindowTextW(Field(d, model, "Items"), L"4");
        EXPECT_EQ(Message(d), "4 values");
        EXPECT_EQ(PlotDataOf(GetDlgItem(d, kDialogPlotId)).values.size(), 4u);
        // The arrows step the value and show it.
        Press(Field(d, model, "Cycles"), VK_UP);
      },
      [&](HWND d) {
        EXPECT_EQ(Text(Field(d, model, "Cycles")), "2.000");
        SetWindowTextW(Field(d, model, "Cycles"), L"1");
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDOK)));
        Press(Field(d, model, "Items"), VK_RETURN);
      },
  });
  EXPECT_TRUE(RunWaveformDialog(nullptr, model));
  EXPECT_TRUE(script.Finished());
  EXPECT_EQ(model.Samples(), (std::vector<int>{0, 2048, 4095, 2048}));
}

TEST(WaveformDialogWin32, AnErrorKeepsOkOffAndEscapeCancels) {
  GenerateModel model(128);
  DialogScript script({
      [&](HWND d) {
        Press(Field(d, model, "Shape"), VK_END);  // formula, the last
      },
      [&](HWND d) {
        HWND formula = Field(d, model, "Formula");
        EXPECT_TRUE(IsWindowEnabled(formula));
        SetWindowTextW(formula, L"2*y");
        EXPECT_EQ(Message(d), "Formula error at character 3 of \"2*y\": Unexpected token \"y\"");
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDOK)));
        SetWindowTextW(Field(d, model, "Items"), L"1.5");
        SetWindowTextW(formula, L"i");
        EXPECT_EQ(Message(d), "Items: a whole number from 1 to 4096");
        Press(formula, VK_RETURN);  // takes nothing
      },
      [&](HWND d) {
        EXPECT_TRUE(IsWindowVisible(d));
        Press(Field(d, model, "Formula"), VK_ESCAPE);
      },
  });
  EXPECT_FALSE(RunWaveformDialog(nullptr, model));
  EXPECT_TRUE(script.Finished());
}

// A file in a folder of its own, which goes with it.
struct TemporaryFile {
  explicit TemporaryFile(const char* bytes) {
    std::filesystem::create_directory(dir);
    std::ofstream(path, std::ios::binary) << bytes;
  }
  ~TemporaryFile() { std::filesystem::remove_all(dir); }
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("korvane-import-" + std::to_string(std::random_device{}()));
  const std::string path = (dir / "list.csv").string();
};

TEST(WaveformDialogWin32, ImportReadsTheNamedFileWhenTheUserLeavesItsField) {
  const TemporaryFile scope("time;volt\r\n0;-1\r\n1;0\r\n2;1\r\n");
  const auto& dir = scope.dir;
  const std::string& path = scope.path;
  ImportModel model(128);
  DialogScript script({
      [&](HWND d) {
        EXPECT_EQ(Message(d), "Choose a file to import");
        EXPECT_EQ(Text(Field(d, model, "Column")), "first with a number, not a time");
        HWND file = Field(d, model, "File");
        SetFocus(file);
        SetWindowTextW(file, Widen((dir / "missing.csv").string()).c_str());
        SetFocus(Field(d, model, "Column"));  // leaving the field reads the file
        EXPECT_EQ(Message(d).rfind("Cannot open file", 0), 0u) << Message(d);
        SetFocus(file);
        SetWindowTextW(file, Widen(path).c_str());
        // Return in the field shows the file's list first and takes nothing yet.
        Press(file, VK_RETURN);
      },
      [&](HWND d) {
        EXPECT_TRUE(IsWindowVisible(d));
        EXPECT_EQ(model.Samples(), (std::vector<int>{0, 2048, 4095}));
        EXPECT_FALSE(IsWindowEnabled(Field(d, model, "Items")));
        SendMessageW(Field(d, model, "Resample"), BM_CLICK, 0, 0);
        EXPECT_TRUE(IsWindowEnabled(Field(d, model, "Items")));
        SetWindowTextW(Field(d, model, "Items"), L"6");
        EXPECT_EQ(Message(d), "6 values");
        Press(Field(d, model, "File"), VK_RETURN);
      },
  });
  EXPECT_TRUE(RunWaveformDialog(nullptr, model));
  EXPECT_TRUE(script.Finished());
  EXPECT_EQ(model.Samples(), (std::vector<int>{0, 1024, 2048, 3071, 4095, 2048}));
}

class WaveformPreviewWin32 : public testing::Test {
 protected:
  WaveformPreviewWin32() {
    owner = CreateWindowExW(0, L"STATIC", L"Owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                            nullptr, GetModuleHandleW(nullptr), nullptr);
  }
  ~WaveformPreviewWin32() override { DestroyWindow(owner); }
  HeadlessServices app;
  TForm1 form{app};
  HWND owner;
};

// Whether the window shows the colour within two pixels of the place.
bool ColourNear(HWND window, PlotPoint place, PlotColour colour) {
  HDC dc = GetDC(window);
  bool found = false;
  for (int dx = -2; dx <= 2 && !found; ++dx)
    for (int dy = -2; dy <= 2 && !found; ++dy)
      found = GetPixel(dc, static_cast<int>(place.x) + dx, static_cast<int>(place.y) + dy) ==
              ColourRef(colour);
  ReleaseDC(window, dc);
  return found;
}

TEST_F(WaveformPreviewWin32, DrawsTheListWithItsMarksFollowsItAndEscapeHidesIt) {
  form.CB_Width.UserPick(3);  // a table of 16
  form.M_Waveform.UserSetText(
      "0\r\n4095\r\n2048\r\nx\r\n1000\r\n3000\r\n0\r\n4095\r\n2048\r\n4095\r\n");
  form.BtnCheck.UserClick();
  ASSERT_EQ(form.ED_Status.Text(), "Error : wrong char, line=3");

  HWND preview = ShowWaveformPreview(owner, form);
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(Text(preview), "Waveform preview");
  EXPECT_EQ(GetWindow(preview, GW_OWNER), owner);
  HWND plot = GetDlgItem(preview, kPreviewPlotId);
  ASSERT_EQ(PlotDataOf(plot).values.size(), 10u);
  EXPECT_EQ(PlotDataOf(plot).faultLine, 3);
  EXPECT_EQ(Text(GetDlgItem(preview, kPreviewSummaryId)),
            "10 lines, table 16, 1 not a value; status: Error : wrong char, line=3");

  UpdateWindow(plot);
  RECT client;
  GetClientRect(plot, &client);
  const PlotLayout layout(PlotDataOf(plot), client.right, client.bottom);
  const int values[] = {0, 4095, 2048, -1, 1000, 3000, 0, 4095, 2048, 4095};
  for (int i = 0; i < 10; ++i) {
    if (values[i] < 0) continue;
    EXPECT_TRUE(ColourNear(plot, layout.PointOf(i, values[i]), kPlotCurve)) << i;
    if (std::abs(2 * values[i] - 4095) > 1000) {
      EXPECT_FALSE(ColourNear(plot, layout.PointOf(i, 4095 - values[i]), kPlotCurve)) << i;
    }
  }
  // The check's fault line covers the curve's gap; nothing is shaded while the list fits.
  EXPECT_TRUE(ColourNear(plot, layout.PointOf(3, 3500), kPlotFaultLine));
  EXPECT_TRUE(ColourNear(plot, layout.PointOf(3, 500), kPlotFaultLine));
  EXPECT_TRUE(ColourNear(plot, layout.PointOf(9, 1000), kPlotBackground));

  // An edit and a narrower table: the preview follows, marks the line that is no value and
  // shades the lines beyond the table; the fault mark went with the verdict.
  form.CB_Width.UserPick(2);
  form.M_Waveform.UserSetText(
      "0\r\n4095\r\n2048\r\n1000\r\n3000\r\n-5\r\n0\r\n4095\r\n2048\r\n4095\r\n");
  ASSERT_TRUE(PumpUntil([&] { return PlotDataOf(plot).values[3] == 1000; }));
  EXPECT_EQ(PlotDataOf(plot).faultLine, std::nullopt);
  UpdateWindow(plot);
  const PlotLayout edited(PlotDataOf(plot), client.right, client.bottom);
  EXPECT_TRUE(ColourNear(plot, edited.PointOf(3, 1000), kPlotCurve));
  EXPECT_TRUE(ColourNear(plot, edited.PointOf(5, 3500), kPlotBadLine));
  EXPECT_TRUE(ColourNear(plot, edited.PointOf(8.5, 1000), kPlotBeyondTable));
  EXPECT_TRUE(ColourNear(plot, edited.PointOf(6.5, 1000), kPlotBackground));

  Press(preview, VK_ESCAPE);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(preview); }));
  // Asking again brings the same window up.
  EXPECT_EQ(ShowWaveformPreview(owner, form), preview);
  EXPECT_TRUE(IsWindowVisible(preview));
}

// Acts once on the memo's context menu when it shows, then checks that the act closed it.
class MenuScript {
 public:
  explicit MenuScript(std::function<void(HWND, HMENU)> act) : act_(std::move(act)) {
    current_ = this;
    timer_ = SetTimer(nullptr, 0, 20, Tick);
  }
  ~MenuScript() {
    KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  bool Finished() const { return done_; }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    MenuScript* s = current_;
    HWND menu = FindWindowW(L"#32768", nullptr);
    if (s == nullptr || menu == nullptr || !IsWindowVisible(menu)) return;
    if (!s->done_) {
      s->done_ = true;
      return s->act_(menu, reinterpret_cast<HMENU>(SendMessageW(menu, MN_GETHMENU, 0, 0)));
    }
    if (++s->late_ == 50) {
      ADD_FAILURE() << "the menu is still open after its act";
      EndMenu();
    }
  }
  static inline MenuScript* current_ = nullptr;
  std::function<void(HWND, HMENU)> act_;
  bool done_ = false;
  int late_ = 0;
  UINT_PTR timer_ = 0;
};

// The texts of a menu's entries, separators left out.
std::vector<std::string> Entries(HMENU menu) {
  std::vector<std::string> texts;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    wchar_t text[128] = {};
    if (GetMenuStringW(menu, i, text, 128, MF_BYPOSITION) > 0) texts.push_back(Narrow(text));
  }
  return texts;
}

// Keys pressed while the menu is open, as the keyboard delivers them.
void Keys(HWND menu, std::initializer_list<WPARAM> keys) {
  for (const WPARAM key : keys) {
    PostMessageW(menu, WM_KEYDOWN, key, 1);
    PostMessageW(menu, WM_KEYUP, key, 1 | (1u << 30) | (1u << 31));
  }
}

// The real window with the waveform entries on its memo.
class WaveformMenuWin32 : public testing::Test {
 protected:
  WaveformMenuWin32() {
    services.SetOwner(window.Handle());
    form.RaiseCreate();
    window.Show();
    const auto& pages = form.PageControl1.Pages();
    form.PageControl1.ShowPage(
        static_cast<int>(std::find(pages.begin(), pages.end(), &form.TabSheet3) - pages.begin()));
    memo = window.HandleOf(form.M_Waveform);
  }
  // A right click on the memo: its menu runs, and what was chosen, before this returns.
  void RightClick() {
    RECT r;
    GetWindowRect(memo, &r);
    SendMessageW(memo, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(memo),
                 MAKELPARAM(r.left + 10, r.top + 10));
  }
  Win32Services services{GetModuleHandleW(nullptr)};
  TForm1 form{services};
  MainWindow window{form, GetModuleHandleW(nullptr)};
  HWND memo = nullptr;
};

TEST_F(WaveformMenuWin32, KeepsTheEditingEntriesThenGenerateReplacesTheListAsAnUndoableEdit) {
  const std::string design = form.M_Waveform.Text();
  MenuScript look([](HWND menu, HMENU entries) {
    EXPECT_EQ(Entries(entries),
              (std::vector<std::string>{"&Undo", "Cu&t", "&Copy", "&Paste", "&Delete",
                                        "Select &All", "Preview...", "Generate...", "Import..."}));
    Keys(menu, {VK_ESCAPE});
  });
  RightClick();
  EXPECT_TRUE(look.Finished());
  EXPECT_EQ(form.M_Waveform.Text(), design);

  GenerateModel fields(0);
  MenuScript generate([](HWND menu, HMENU) { Keys(menu, {VK_UP, VK_UP, VK_RETURN}); });
  DialogScript dialog({
      [&](HWND d) {
        EXPECT_EQ(Text(d), "Generate waveform");
        EXPECT_EQ(Text(Field(d, fields, "Items")), form.ED_MaxItem.Text());
        Press(Field(d, fields, "Shape"), VK_DOWN);  // triangle
      },
      [&](HWND d) {
        SetWindowTextW(Field(d, fields, "Items"), L"4");
        Press(Field(d, fields, "Items"), VK_RETURN);
      },
  });
  RightClick();
  EXPECT_TRUE(dialog.Finished());
  EXPECT_EQ(form.M_Waveform.Text(), "0\r\n2048\r\n4095\r\n2048\r\n");
  EXPECT_EQ(Text(memo), "0\r\n2048\r\n4095\r\n2048\r\n");
  EXPECT_EQ(form.ED_Status.Text(), "? (please check Waveform)");
  EXPECT_TRUE(form.BtnCheck.Enabled());
  EXPECT_FALSE(form.BtnWaveSend.Enabled());

  // The menu's Undo takes the whole list back in one step.
  MenuScript undo([](HWND menu, HMENU) { Keys(menu, {VK_DOWN, VK_RETURN}); });
  RightClick();
  EXPECT_EQ(form.M_Waveform.Text(), design);
}

TEST_F(WaveformMenuWin32, ImportPutsTheFilesListIntoTheMemoAndPreviewShowsIt) {
  const TemporaryFile list("7\r\n9\r\n");
  const std::string& path = list.path;
  ImportModel fields(0);
  MenuScript import([](HWND menu, HMENU) { Keys(menu, {VK_UP, VK_RETURN}); });
  DialogScript dialog({
      [&](HWND d) {
        SetWindowTextW(Field(d, fields, "File"), Widen(path).c_str());
        Press(Field(d, fields, "File"), VK_RETURN);  // shows the file's list
      },
      [&](HWND d) { Press(Field(d, fields, "File"), VK_RETURN); },  // takes it
  });
  RightClick();
  EXPECT_TRUE(dialog.Finished());
  EXPECT_EQ(form.M_Waveform.Text(), "7\r\n9\r\n");

  MenuScript preview([](HWND menu, HMENU) { Keys(menu, {VK_UP, VK_UP, VK_UP, VK_RETURN}); });
  RightClick();
  HWND shown = WaveformPreviewOf(window.Handle());
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(IsWindowVisible(shown));
  EXPECT_EQ(PlotDataOf(GetDlgItem(shown, kPreviewPlotId)).values,
            (std::vector<std::optional<int>>{7, 9}));
  // Escape through the window's own loop, which hands keys to a window as dialog keys first.
  Press(shown, VK_ESCAPE);
  for (int i = 0; i < 200 && IsWindowVisible(shown); ++i) {
    services.ProcessMessages();
    Sleep(10);
  }
  EXPECT_FALSE(IsWindowVisible(shown));
}

}  // namespace
}  // namespace korvane::win32
