// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>
#include <QTimer>
#include <QWidget>

#include "app/main_form.h"
#include "ui/waveform_plot.h"

namespace korvane {

// A window of its own, not modal, that plots the memo's list and follows it while shown:
// it looks at the list a few times a second and draws again when the list, the check's
// verdict or the width changed. The form must outlive it.
class WaveformPreview : public QWidget {
 public:
  explicit WaveformPreview(const TForm1& form, QWidget* parent = nullptr);
  WaveformPlot* Plot() const { return plot_; }
  // The preview made for that window, if any.
  static WaveformPreview* Of(QWidget* window);
  // Draws what the form holds now.
  void Refresh();

  static constexpr int kRefreshMs = kPreviewRefreshMs;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  const TForm1& form_;
  WaveformPlot* plot_;
  QLabel* summary_;
  QTimer timer_;
  // What was drawn last, so an unchanged list is not read again.
  std::string text_, status_;
  int waveBits_ = -1;
};

}  // namespace korvane
