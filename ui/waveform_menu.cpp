// SPDX-License-Identifier: MIT
#include "ui/waveform_menu.h"

#include <QMenu>
#include <QPointer>
#include <QTextCursor>
#include <memory>

#include "ui/latin1.h"
#include "ui/waveform_dialogs.h"
#include "ui/waveform_preview.h"
#include "waveform/waveform_values.h"
#include "waveform/waveform_width.h"

namespace korvane {

namespace {

// The preview window of a memo: one, made when first asked for, closed with the memo's
// window.
void ShowPreview(QPlainTextEdit* memo, const TForm1& form) {
  // The memo's window owns the preview and closing only hides it, so a later request finds the
  // same object again.
  auto* preview = WaveformPreview::Of(memo->window());
  if (preview == nullptr) preview = new WaveformPreview(form, memo->window());
  preview->show();
  // A preview that is already open may lie behind other windows; show() alone would leave it
  // there.
  preview->raise();
  preview->activateWindow();
}

// Runs the dialog modally; OK puts its list into the memo.
void RunDialog(QPlainTextEdit* memo, WaveformDialog& dialog) {
  if (dialog.exec() == QDialog::Accepted) ReplaceAsUserEdit(memo, WaveformText(dialog.Samples()));
}

}  // namespace

void ReplaceAsUserEdit(QPlainTextEdit* memo, const std::string& text) {
  // Editing through a cursor keeps the undo history, which setPlainText would clear.
  QTextCursor cursor(memo->document());
  // Joins the removal and the insertion into one undo step; without it, undo could stop at an
  // empty memo.
  cursor.beginEditBlock();
  cursor.select(QTextCursor::Document);
  cursor.insertText(FromLatin1(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  cursor.endEditBlock();
}

void AddWaveformMenu(QPlainTextEdit* memo, TForm1& form) {
  memo->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(memo, &QWidget::customContextMenuRequested, memo, [memo, &form](QPoint at) {
    // The caller owns the standard menu. exec() below blocks until the menu closes, so it is
    // deleted only after that.
    const std::unique_ptr<QMenu> menu(memo->createStandardContextMenu(at));
    menu->setObjectName(QStringLiteral("WaveformMenu"));
    menu->addSeparator();
    menu->addAction(QStringLiteral("Preview..."), memo, [memo, &form] { ShowPreview(memo, form); });
    menu->addAction(QStringLiteral("Generate..."), memo, [memo, &form] {
      // The table size is read at the click and stays the same for this dialog.
      GenerateDialog dialog(ChosenTableSize(form.WaveBits), memo->window());
      RunDialog(memo, dialog);
    });
    menu->addAction(QStringLiteral("Import..."), memo, [memo, &form] {
      ImportDialog dialog(ChosenTableSize(form.WaveBits), memo->window());
      RunDialog(memo, dialog);
    });
    // For a scroll area such as QPlainTextEdit the requested point is in viewport coordinates, so
    // the viewport has to map it.
    menu->exec(memo->viewport()->mapToGlobal(at));
  });
}

}  // namespace korvane
