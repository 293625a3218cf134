// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <functional>

namespace korvane {

// Opens the memo's context menu with a right click and returns the texts of its entries,
// separators left out; the menu is closed again.
QStringList MemoMenuEntries(QPlainTextEdit* memo);

// Opens the memo's context menu with a right click and clicks the entry. When the entry
// opens a modal dialog, drive gets it (and must close it) before this returns.
void ChooseFromMemoMenu(QPlainTextEdit* memo, const QString& entry,
                        std::function<void(QDialog&)> drive = nullptr);

}  // namespace korvane
