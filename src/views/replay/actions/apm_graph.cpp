/*
 * Draws a player's action rate over time as vertical lines, with labelled value and time axes.
 * setSeries stores a callback that makes the series, and recompute calls it with the current
 * width, both at once and after every resize, so the bins match the pixels. paintEvent works from
 * the stored result and leaves a white area when there is no series, no rate above zero or no
 * stay.
 */
#include "views/replay/actions/apm_graph.h"

#include <QPainter>
#include <cmath>

namespace vantor {

namespace {

constexpr int kLeft = 30;    // the value axis
constexpr int kBottom = 20;  // the time axis, above the bottom edge

}  // namespace

ApmGraphView::ApmGraphView(QWidget* parent) : QWidget(parent) {
  setMinimumSize(200, 120);
  // Tells Qt not to erase the background first, so paintEvent has to fill the whole widget itself,
  // even when there is nothing to draw.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ApmGraphView::setSeries(SeriesSource source, TimeText timeText, GameTime stay, GameTime labelOrigin,
                             GameTime end) {
  source_ = std::move(source);
  timeText_ = std::move(timeText);
  stay_ = stay;
  labelOrigin_ = labelOrigin;
  end_ = end;
  recompute();
}

// Dropping the source as well as the series keeps a later resize from bringing the old graph back.
void ApmGraphView::clear() {
  source_ = nullptr;
  series_.reset();
  update();
}

void ApmGraphView::recompute() {
  series_ = source_ ? source_(width()) : std::nullopt;
  update();
}

void ApmGraphView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  recompute();
}

// Finds the smallest step of the 1, 2, 5 sequence whose labels lie at least 15 pixels apart. For a
// rate of 300 on 200 pixels, 20 gives 13 pixels and 50 gives 33, so the step is 50. The last
// condition ends the search when the plot has no height and the distance could not grow.
int64_t ApmGraphView::ValueStep(uint32_t maxRate, int plotHeight) {
  static const int kFactors[3] = {1, 2, 5};
  for (int64_t decade = 1;; decade *= 10) {
    for (int factor : kFactors) {
      int64_t step = decade * factor;
      if (maxRate == 0 || step * plotHeight / maxRate >= 15 || step > static_cast<int64_t>(maxRate) * 15) return step;
    }
  }
}

// Works like ValueStep, with at least 40 pixels between labels and units of a second, a minute, an
// hour and so on in milliseconds. A stay of 2,400,000 on 770 pixels gives 38 pixels for two
// minutes and 96 for five, so five minutes are used.
int64_t ApmGraphView::TimeStep(GameTime stay, int plotWidth) {
  static const int kFactors[5] = {1, 2, 5, 10, 30};
  for (int64_t unit = 1000;; unit *= 60) {
    for (int factor : kFactors) {
      int64_t step = unit * factor;
      if (stay <= 0 || step * plotWidth / stay >= 40 || step > static_cast<int64_t>(stay) * 40) return step;
    }
  }
}

void ApmGraphView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  if (!series_ || series_->maxRate == 0 || stay_ <= 0) return;
  const int w = width(), h = height();
  const int axisY = h - kBottom;
  // The plot is 10 pixels lower than the space above the axis: at a height of 120 the axis lies at
  // 100 and the highest line ends at 10.
  const int plotHeight = h - 30;
  const uint32_t maxRate = series_->maxRate;
  painter.setPen(Qt::black);
  painter.drawLine(kLeft, 0, kLeft, axisY);
  painter.drawLine(kLeft, axisY, w, axisY);

  // One line per bin.
  painter.setPen(QColor(0, 0, 160));
  for (size_t i = 0; i < series_->rates.size(); ++i) {
    int x = kLeft + 2 * static_cast<int>(i);
    // The product is taken in 64 bits because height times rate may not fit an int. Dividing by
    // maxRate relies on the zero check at the top.
    int top = axisY - static_cast<int>(static_cast<int64_t>(plotHeight) * series_->rates[i] / maxRate);
    if (top < axisY) painter.drawLine(x, axisY, x, top);
  }

  // Values, from 0 up to one step above the largest rate.
  painter.setPen(Qt::black);
  QFontMetrics metrics = painter.fontMetrics();
  const int64_t valueStep = ValueStep(maxRate, plotHeight);
  const double stepPixels = static_cast<double>(valueStep) * plotHeight / maxRate;
  const int risePerStep = static_cast<int>(std::lround(stepPixels));
  int y = axisY;
  for (int64_t value = 0; value <= static_cast<int64_t>(maxRate) + valueStep && risePerStep > 0; value += valueStep) {
    if (y - metrics.height() / 2 < 0) break;  // no label cut by the top edge
    QString text = QString::number(value);
    painter.drawText(QRect(0, y - metrics.height() / 2, kLeft - 2, metrics.height()), Qt::AlignRight | Qt::AlignVCenter,
                     text);
    y -= risePerStep;
  }

  // Times below the axis, anchored to the map's start report.
  const int plotWidth = w - kLeft;
  const int64_t timeStep = TimeStep(stay_, plotWidth);
  // Shifts the labels so that one falls on the origin itself: an origin of 95,000 with a step of
  // 60,000 starts at 35,000, and the next label is at 95,000. The remainder of a negative origin
  // is negative in C++, so one step is added to start within the stay.
  int64_t first = labelOrigin_ % timeStep;
  if (first < 0) first += timeStep;
  for (int64_t t = first; t < end_; t += timeStep) {
    int x = kLeft + static_cast<int>(std::llround(static_cast<double>(t) * plotWidth / stay_));
    if (x > w) break;
    QString text = timeText_ ? timeText_(static_cast<GameTime>(t)) : QString::number(t / 1000);
    int tw = metrics.horizontalAdvance(text);
    painter.drawText(QRect(x - tw / 2, h - 15, tw + 1, 15), Qt::AlignCenter, text);
  }
}

}  // namespace vantor
