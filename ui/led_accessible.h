// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessibleWidget>

#include "ui/led_check.h"

namespace korvane {

// What a screen reader learns of the LED: a status text named by its caption ("Comport"),
// checked while lit, and described as "connected" or "closed". It takes no input.
class LedAccessible : public QAccessibleWidget {
 public:
  explicit LedAccessible(LedCheck* led);
  QString text(QAccessible::Text t) const override;
  QAccessible::State state() const override;

  // The description of the state shown.
  static QString StateText(bool checked);
  // Makes every LED answer through this interface; once the application exists, before the
  // first LED is asked for its interface.
  static void Install();
  // Tells the screen reader that the state of a shown LED changed.
  static void Changed(LedCheck* led);

 private:
  const LedCheck* led() const;
};

}  // namespace korvane
