// SPDX-License-Identifier: MIT
#pragma once

#include <QPlainTextEdit>

namespace korvane {

// The memo's editor. It takes no text beyond the memo's capacity (a paste, a drop or a key
// that would pass it does nothing), and it keeps wrapping linear in the text's length: Qt's
// wrapping at word boundaries costs the square of a word's length, so while the text holds
// a word too long for that, every row breaks anywhere.
class MemoEdit : public QPlainTextEdit {
 public:
  explicit MemoEdit(QWidget* parent);
  // The words up to this length (with the blanks after them) wrap at their boundaries.
  static constexpr int kLongestWordWrapped = 64;
  // Shows a text that the program set, wrapped as it needs.
  void ShowText(const QString& text);
  // Sets the wrapping that text needs; after every change of the text.
  void FitWrapping(const QString& text);

 protected:
  void insertFromMimeData(const QMimeData* source) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Whether inserting text in place of the selection keeps the memo within its capacity.
  bool Fits(const QString& text) const;
};

}  // namespace korvane
