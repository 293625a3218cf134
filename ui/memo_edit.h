// SPDX-License-Identifier: MIT
#pragma once

#include <QPlainTextEdit>

namespace korvane {

// The memo's editor. It takes no text beyond the memo's capacity (a paste, a drop or a key
// that would pass it does nothing), and it keeps laying out linear in the text's length and
// cheap for every character: Qt's wrapping at word boundaries costs the square of a word's
// length, so while the text holds a word too long for that, every row breaks anywhere; Qt
// shapes each stretch between two tabs, and each row of form feeds, on its own, so while the
// text holds many control characters, it is drawn unshaped (no kerning, no ligatures). Its font
// never falls back to other fonts: the memo holds only Latin-1, which the window's font has, and
// looking up a fallback for each control character cost more than the rest of the layout.
class MemoEdit : public QPlainTextEdit {
 public:
  explicit MemoEdit(QWidget* parent);
  // The words up to this length (with the blanks after them) wrap at their boundaries.
  static constexpr int kLongestWordWrapped = 64;
  // Texts with up to this many control characters (tabs among them, line breaks not) are
  // shaped.
  static constexpr int kMostControlsShaped = 1024;
  // Shows a text that the program set, laid out as it needs.
  void ShowText(const QString& text);
  // Sets the wrapping and shaping that text needs; after every change of the text.
  void FitLayout(const QString& text);
  // Whether the text is drawn shaped (kerning, ligatures).
  bool Shaped() const;

 protected:
  void insertFromMimeData(const QMimeData* source) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Whether inserting text in place of the selection keeps the memo within its capacity.
  bool Fits(const QString& text) const;
  void SetLayout(bool wrapAnywhere, bool shaped);
};

}  // namespace korvane
