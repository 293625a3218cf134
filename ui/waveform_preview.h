// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>
#include <QTimer>
#include <QWidget>

#include "app/main_form.h"
#include "ui/waveform_plot.h"

namespace korvane {

// The plot of the list in the memo, its line faults marked, the line of the last check's
// fault and the lines beyond the table of the width shown.
PlotData PlotOfList(const TForm1& form);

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

  static constexpr int kRefreshMs = 250;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  const TForm1& form_;
  WaveformPlot* plot_;
  QLabel* summary_;
  QTimer timer_;
  // What was drawn last, so an unchanged list is not read again.
  std::string text_, status_, maxItem_;
};

}  // namespace korvane
