// SPDX-License-Identifier: MIT
#include "ui/qt_services.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTimer>

#include "app/handler_dispatch.h"
#include "ui/latin1.h"

namespace korvane {

void QtServices::ProcessMessages() {
  QCoreApplication::processEvents();
}

void QtServices::Box(QMessageBox::Icon icon, const QString& text) {
  // No parent: the box is centred on the screen and blocks the whole application.
  QMessageBox box(icon, FromLatin1(ApplicationTitle(ExecutablePath())), text, QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  if (onBox) QTimer::singleShot(0, &box, [this, &box] { onBox(box); });
  box.exec();
}

void QtServices::ShowMessage(const std::string& text) {
  Box(QMessageBox::NoIcon, FromLatin1(text));
}

void QtServices::ShowError(const std::string& text, TextEncoding encoding) {
  Box(QMessageBox::Critical, encoding == TextEncoding::System
                                 ? QFile::decodeName(QByteArray::fromStdString(text))
                                 : FromLatin1(text));
}

QStringList QtServices::NameFilters(const std::string& filter) {
  QStringList filters;
  const QStringList parts = FromLatin1(filter).split(u'|');
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString patterns = QString(parts[i + 1]).replace(u';', u' ');
    const QString shown = QStringLiteral("(%1)").arg(patterns);
    // Qt reads the patterns from the parentheses at the end of the description.
    filters << (parts[i].endsWith(shown) ? parts[i] : parts[i] + u' ' + shown);
  }
  return filters;
}

std::optional<std::string> QtServices::RunFileDialog(const FileDialogRequest& request) {
  QFileDialog dialog;
  const bool save = request.kind == FileDialogKind::Save;
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Saving replaces an existing file without a question; the save itself keeps the old file
  // until the new one is complete.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  // The open dialog takes a name that does not exist too; opening it then reports the error.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDirectory(QFile::decodeName(request.initialDir.c_str()));
  dialog.setDefaultSuffix(FromLatin1(request.defaultExt));  // Qt drops a leading "."
  dialog.setNameFilters(NameFilters(request.filter));
  if (!request.fileName.empty()) dialog.selectFile(QFile::decodeName(request.fileName.c_str()));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
}

std::string QtServices::ExecutablePath() {
  return QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
}

void QtServices::PostToUiThread(std::function<void()> task) {
  QMetaObject::invokeMethod(&uiThread_, std::move(task), Qt::QueuedConnection);
}

}  // namespace korvane
