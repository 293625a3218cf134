// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

namespace korvane {

// A bevel that draws only its bottom edge: a sunken horizontal line. It lies under the
// controls it overlaps and lets every click through to them.
class BevelLine : public QWidget {
 public:
  explicit BevelLine(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace korvane
