// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QWidget>

#include "app/window_layout.h"

namespace korvane {

// The LED indicator: a 16 x 16 square lamp at the left, vertically centred, and its caption
// to the right. It only shows a state; it takes no mouse or keyboard input.
class LedCheck : public QWidget {
 public:
  explicit LedCheck(QWidget* parent = nullptr);
  bool Checked() const { return checked_; }
  const QString& Caption() const { return caption_; }
  void SetChecked(bool checked);
  void SetCaption(const QString& caption);

  static QColor LampColor(bool checked);
  static constexpr int kLampSize = korvane::kLampSize;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool checked_ = false;
  QString caption_;
};

}  // namespace korvane
