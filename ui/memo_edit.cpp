// SPDX-License-Identifier: MIT
#include "ui/memo_edit.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBoundaryFinder>
#include <algorithm>

#include "app/controls.h"

namespace korvane {

namespace {

// The longest stretch of text between two places where a line may break. Each line is a
// paragraph of its own (the finder does not count its end as a place to break).
qsizetype LongestWord(const QString& text) {
  qsizetype longest = 0;
  for (const QStringView line : QStringView(text).tokenize(u'\n')) {
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, line);
    for (qsizetype from = 0, to; (to = breaks.toNextBoundary()) >= 0; from = to)
      longest = std::max(longest, to - from);
  }
  return longest;
}

bool HasLongWord(const QString& text) {
  return LongestWord(text) > MemoEdit::kLongestWordWrapped;
}

bool HasManyControls(const QString& text) {
  const auto controls = std::count_if(text.begin(), text.end(), [](QChar c) {
    return c.category() == QChar::Other_Control && c != u'\n' && c != u'\r';
  });
  return controls > MemoEdit::kMostControlsShaped;
}

// The characters that inserting text adds; CR LF becomes one line break.
qsizetype InsertedLength(const QString& text) {
  return text.size() - text.count(QStringLiteral("\r\n"));
}

}  // namespace

MemoEdit::MemoEdit(QWidget* parent) : QPlainTextEdit(parent) {
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  SetLayout(false, true);
  // Laid out at the font's resolution, which is the screen's: asking the viewport for it
  // took a lookup of its screen for every stretch between two tabs.
  document()->documentLayout()->setPaintDevice(nullptr);
}

bool MemoEdit::Shaped() const {
  return !(font().styleStrategy() & QFont::PreferNoShaping);
}

void MemoEdit::SetLayout(bool wrapAnywhere, bool shaped) {
  const auto mode =
      wrapAnywhere ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
  if (wordWrapMode() != mode) setWordWrapMode(mode);
  const auto strategy =
      shaped ? QFont::NoFontMerging
             : static_cast<QFont::StyleStrategy>(QFont::NoFontMerging | QFont::PreferNoShaping);
  if (font().styleStrategy() == strategy) return;
  QFont own;  // only the strategy: family and size come from the window
  own.setStyleStrategy(strategy);
  setFont(own);
}

void MemoEdit::FitLayout(const QString& text) {
  SetLayout(HasLongWord(text), !HasManyControls(text));
}

void MemoEdit::ShowText(const QString& text) {
  FitLayout(text);  // before the text is laid out
  setPlainText(text);
}

bool MemoEdit::Fits(const QString& text) const {
  const qsizetype kept = document()->characterCount() - 1 -
                         (textCursor().selectionEnd() - textCursor().selectionStart());
  return kept + InsertedLength(text) <= static_cast<qsizetype>(TMemo::kCapacity);
}

void MemoEdit::insertFromMimeData(const QMimeData* source) {
  const QString text = source->hasText() ? source->text() : QString();
  if (!Fits(text)) {
    QApplication::beep();
    return;
  }
  // The pasted text is laid out before the change is seen: what it alone needs comes first.
  SetLayout(wordWrapMode() == QTextOption::WrapAnywhere || HasLongWord(text),
            Shaped() && !HasManyControls(text));
  QPlainTextEdit::insertFromMimeData(source);
}

void MemoEdit::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  const bool inserts = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                       (!text.isEmpty() && text.front().isPrint());
  if (inserts && !Fits(text.isEmpty() ? QStringLiteral("\n") : text)) {
    QApplication::beep();
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

}  // namespace korvane
