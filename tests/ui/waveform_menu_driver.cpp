// SPDX-License-Identifier: MIT
#include "tests/ui/waveform_menu_driver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace korvane {

namespace {

// Calls then with the open popup menu once it shows.
void WhenMenuShows(std::function<void(QMenu&)> then) {
  QTimer::singleShot(10, [then] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr || !menu->isVisible()) return WhenMenuShows(then);
    then(*menu);
  });
}

// Calls then with the modal dialog once it shows and is the active window: before that, a
// field given the focus does not have it, so a key that leaves the field does nothing.
void WhenDialogShows(std::function<void(QDialog&)> then) {
  QTimer::singleShot(10, [then] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible() || !dialog->isActiveWindow())
      return WhenDialogShows(then);
    then(*dialog);
  });
}

void RightClick(QPlainTextEdit* memo) {
  const QPoint at(10, 10);
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, memo->viewport()->mapToGlobal(at));
  QApplication::sendEvent(memo->viewport(), &event);
}

QStringList Entries(const QMenu& menu) {
  QStringList texts;
  for (const QAction* action : menu.actions())
    if (!action->isSeparator()) texts << action->text();
  return texts;
}

}  // namespace

QStringList MemoMenuEntries(QPlainTextEdit* memo) {
  QStringList texts;
  WhenMenuShows([&texts](QMenu& menu) {
    texts = Entries(menu);
    menu.close();
  });
  RightClick(memo);
  return texts;
}

void ChooseFromMemoMenu(QPlainTextEdit* memo, const QString& entry,
                        std::function<void(QDialog&)> drive) {
  bool chosen = false;
  WhenMenuShows([&](QMenu& menu) {
    for (QAction* action : menu.actions()) {
      if (action->text() != entry) continue;
      if (drive) WhenDialogShows(drive);
      chosen = true;
      QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
      return;
    }
    menu.close();
  });
  RightClick(memo);
  EXPECT_TRUE(chosen) << entry.toStdString();
}

}  // namespace korvane
