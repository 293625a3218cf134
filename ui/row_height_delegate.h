// SPDX-License-Identifier: MIT
#pragma once

#include <QStyledItemDelegate>

#include "app/window_layout.h"

namespace korvane {

// Draws list items at a fixed height (the list box's and the combo boxes' item height).
class RowHeightDelegate : public QStyledItemDelegate {
 public:
  RowHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
  }

 private:
  int height_;
};

}  // namespace korvane
