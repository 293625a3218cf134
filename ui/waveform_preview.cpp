// SPDX-License-Identifier: MIT
#include "ui/waveform_preview.h"

#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/latin1.h"
#include "waveform/waveform_check.h"

namespace korvane {

PlotData PlotOfList(const TForm1& form) {
  PlotData data;
  const int n = form.M_Waveform.LineCount();
  data.values.reserve(n);
  for (int i = 0; i < n; ++i) {
    const std::string line = form.M_Waveform.Line(i);
    data.values.push_back(SampleFault(line) ? std::nullopt : std::optional(std::stoi(line)));
  }
  data.tableSize = std::stoi(form.ED_MaxItem.Text());
  data.faultLine = VerdictLine(form.ED_Status.Text());
  return data;
}

namespace {

constexpr const char* kObjectName = "WaveformPreview";

QString Summary(const PlotData& data, const std::string& status) {
  const int count = static_cast<int>(data.values.size());
  const int bad =
      static_cast<int>(std::count(data.values.begin(), data.values.end(), std::nullopt));
  QString text = QStringLiteral("%1 lines, table %2").arg(count).arg(data.tableSize);
  if (bad > 0) text += QStringLiteral(", %1 not a value").arg(bad);
  return text + QStringLiteral("; status: ") + FromLatin1(status);
}

}  // namespace

WaveformPreview::WaveformPreview(const TForm1& form, QWidget* parent)
    : QWidget(parent, Qt::Window),
      form_(form),
      plot_(new WaveformPlot(this)),
      summary_(new QLabel(this)) {
  setObjectName(QString::fromLatin1(kObjectName));
  setWindowTitle(QStringLiteral("Waveform preview"));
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
  if (memo.Text() == text_ && form_.ED_Status.Text() == status_ &&
      form_.ED_MaxItem.Text() == maxItem_)
    return;
  text_ = memo.Text();
  status_ = form_.ED_Status.Text();
  maxItem_ = form_.ED_MaxItem.Text();
  PlotData data = PlotOfList(form_);
  summary_->setText(Summary(data, status_));
  plot_->SetData(std::move(data));
}

void WaveformPreview::showEvent(QShowEvent* event) {
  Refresh();
  timer_.start();
  QWidget::showEvent(event);
}

void WaveformPreview::hideEvent(QHideEvent* event) {
  timer_.stop();
  QWidget::hideEvent(event);
}

}  // namespace korvane
