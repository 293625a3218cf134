// SPDX-License-Identifier: MIT
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>

#include "app/controls.h"
#include "ui/bevel_line.h"
#include "ui/led_check.h"
#include "ui/memo_edit.h"

namespace korvane {

// One adapter per kind of control. Each makes the widget for a model control (named after
// it), draws it from the model now and whenever the program changes the model, and hands
// what the user does to the model's user-side entry points. The model outlives the widget.
// A label is placed before it is drawn, so its width is measured once, in its own font:
// as wide as the caption needs and at least its design width.
QLabel* MakeLabel(TLabel& label, QWidget* parent, QRect place, const QFont* font = nullptr);
QLineEdit* MakeEdit(TEdit& edit, QWidget* parent);
QPushButton* MakeButton(TButton& button, QWidget* parent);
QCheckBox* MakeCheckBox(TCheckBox& box, QWidget* parent);
QComboBox* MakeComboBox(TComboBox& box, QWidget* parent);
MemoEdit* MakeMemo(TMemo& memo, QWidget* parent);
QListWidget* MakeListBox(TListBox& list, QWidget* parent);
QScrollBar* MakeScrollBar(TScrollBar& bar, QWidget* parent);
QProgressBar* MakeProgressBar(TProgressBar& bar, QWidget* parent);
LedCheck* MakeLed(TLedCheck& led, QWidget* parent);
BevelLine* MakeBevel(TBevel& bevel, QWidget* parent);
// Three panels of 150, 200 and the rest, text centred, with a size grip.
QStatusBar* MakeStatusBar(TStatusBar& bar, QWidget* parent);
// One page per tab sheet, in the model's page order.
QTabWidget* MakePageControl(TPageControl& pages, QWidget* parent);

// The colour of read-only fields.
inline const QColor kSilver{192, 192, 192};

}  // namespace korvane
