// SPDX-License-Identifier: MIT
#include "ui/waveform_preview.h"

#include <QShortcut>
#include <QVBoxLayout>

#include "ui/latin1.h"
#include "ui/screen_fit.h"

namespace korvane {

namespace {

// Plots the form's list with a summary line below and polls the form for changes. The timer runs
// from showEvent to hideEvent and calls Refresh, which returns early while the memo's text, the
// status and the width equal those last drawn. The object name set in the constructor is also the
// key by which Of finds the preview among a window's direct children.
constexpr const char* kObjectName = "WaveformPreview";

}  // namespace

WaveformPreview::WaveformPreview(const TForm1& form, QWidget* parent)
    : QWidget(parent, Qt::Window),
      form_(form),
      plot_(new WaveformPlot(this)),
      summary_(new QLabel(this)) {
  setObjectName(QString::fromLatin1(kObjectName));
  setWindowTitle(QString::fromLatin1(kPreviewTitle));
  summary_->setTextFormat(Qt::PlainText);
  auto* layout = new QVBoxLayout(this);
  plot_->setAccessibleName(QStringLiteral("Plot of the list"));
  layout->addWidget(plot_, 1);
  layout->addWidget(summary_);
  resize(640, 360);
  timer_.setInterval(kRefreshMs);
  connect(&timer_, &QTimer::timeout, this, &WaveformPreview::Refresh);
  for (const QKeySequence& keys :
       {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
    connect(new QShortcut(keys, this), &QShortcut::activated, this, &QWidget::close);
}

WaveformPreview* WaveformPreview::Of(QWidget* window) {
  // By name: the class has no meta-object of its own for a typed search.
  return dynamic_cast<WaveformPreview*>(
      window->findChild<QWidget*>(QString::fromLatin1(kObjectName), Qt::FindDirectChildrenOnly));
}

void WaveformPreview::Refresh() {
  const TMemo& memo = form_.M_Waveform;
  if (memo.Text() == text_ && form_.ED_Status.Text() == status_ && form_.WaveBits == waveBits_)
    return;
  text_ = memo.Text();
  status_ = form_.ED_Status.Text();
  waveBits_ = form_.WaveBits;
  PlotData data = PlotOfList(form_);
  // The summary needs the data, so it is made before the plot takes it by move.
  summary_->setText(FromLatin1(PlotSummary(data, status_)));
  plot_->SetData(std::move(data));
}

void WaveformPreview::showEvent(QShowEvent* event) {
  // Nothing was followed while the window was hidden, so it catches up at once instead of after
  // the first interval.
  Refresh();
  timer_.start();
  QWidget::showEvent(event);
  PlaceOnScreen(this, frameGeometry().topLeft());
}

void WaveformPreview::hideEvent(QHideEvent* event) {
  timer_.stop();
  QWidget::hideEvent(event);
}

}  // namespace korvane
