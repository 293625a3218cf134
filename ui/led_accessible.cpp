// SPDX-License-Identifier: MIT
#include "ui/led_accessible.h"

#include "app/window_layout.h"

namespace korvane {

namespace {

// Answers Qt's accessibility queries about a LED from the widget's current caption and state,
// keeping no copy. Install registers Factory, which returns null for other objects so that Qt can
// go on to its other factories. LedCheck::SetChecked calls Changed once the new state is stored,
// so a reader that queries at once gets the new value.
QAccessibleInterface* Factory(const QString&, QObject* object) {
  if (auto* led = dynamic_cast<LedCheck*>(object)) return new LedAccessible(led);
  return nullptr;
}

}  // namespace

// Qt's indicator role reaches AT-SPI as "unknown": a status text is what readers speak.
LedAccessible::LedAccessible(LedCheck* led) : QAccessibleWidget(led, QAccessible::StaticText) {}

const LedCheck* LedAccessible::led() const {
  return static_cast<const LedCheck*>(widget());
}

QString LedAccessible::StateText(bool checked) {
  return QLatin1String(LampStateText(checked));
}

QString LedAccessible::text(QAccessible::Text t) const {
  switch (t) {
    case QAccessible::Name:
      return led()->Caption();
    case QAccessible::Description:
    case QAccessible::Value:
      return StateText(led()->Checked());
    default:
      return QAccessibleWidget::text(t);
  }
}

QAccessible::State LedAccessible::state() const {
  QAccessible::State s = QAccessibleWidget::state();
  s.checkable = true;
  s.checked = led()->Checked();
  s.readOnly = true;
  return s;
}

void LedAccessible::Install() {
  // A static initialiser runs once, so repeated calls register one factory.
  static const bool installed = (QAccessible::installFactory(Factory), true);
  (void)installed;
}

void LedAccessible::Changed(LedCheck* led) {
  if (!QAccessible::isActive()) return;
  QAccessible::State changed;
  // In a change event a set bit means "this changed", so it is set when the lamp goes off too.
  changed.checked = true;
  QAccessibleStateChangeEvent state(led, changed);
  QAccessible::updateAccessibility(&state);
  QAccessibleEvent description(led, QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&description);
}

}  // namespace korvane
