/*
 * Draws series of values over game time, with labelled axes, and a magnified panel while the left
 * button is held. The setters store data and ask for a repaint; paint then draws the whole graph
 * through paintPlot, and while pressed_ is set calls it again for the part under selection_. Both
 * passes share one routine that maps a range of time and value onto a rectangle. The margins of 50
 * left, 10 top and 20 bottom recur in paint, pixelOf and selectionAt and must change together.
 */
#include "views/widgets/line_graph.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace vantor {

namespace {

const QColor kGrid(204, 204, 204);   // labelled lines
const QColor kMinor(229, 229, 229);  // lines between time labels

// Label steps of the time axis.
constexpr GameTime kTimeSteps[] = {1000,   2000,   5000,    10000,   30000,   60000,    120000,
                                   300000, 600000, 1800000, 3600000, 7200000, 18000000, 36000000};

}  // namespace

LineGraph::LineGraph(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setMinimumSize(300, 200);
  timeLabel_ = [](GameTime t) { return QString::fromStdString(FormatGameTime(t, 3)); };
}

void LineGraph::setSeries(std::vector<GraphSeries> series) {
  series_ = std::move(series);
  update();
}

void LineGraph::setShown(size_t index, bool shown) {
  if (index >= series_.size()) return;
  series_[index].shown = shown;
  update();
}

// Picks the smallest step whose labels stand at least room pixels apart. For a span of 600000 on
// 600 pixels with labels 30 wide, room is 40: a step of 30000 gives 30 pixels, too few, and 60000
// gives 60. Comparing products in 64 bits avoids rounding. An empty span gets the first step, and
// a span too long for all of them the last.
GameTime LineGraph::TimeLabelStep(GameTime span, int width, int labelWidth) {
  const int64_t room = std::max(40, labelWidth + 10);  // a label and a gap
  for (GameTime s : kTimeSteps) {
    if (span <= 0 || static_cast<int64_t>(s) * width >= room * span) return s;
  }
  return kTimeSteps[std::size(kTimeSteps) - 1];
}

int LineGraph::timeLabelWidth() const {
  // Labels grow with the time ("59:59", "1:00:00"): the end's is the widest.
  const QFontMetrics metrics(font());
  return std::max(metrics.horizontalAdvance(timeLabel_(0)), metrics.horizontalAdvance(timeLabel_(end_)));
}

void LineGraph::setTimeAxis(GameTime end, GameTime labelOrigin, std::function<QString(GameTime)> label) {
  // At least 1, because the time is divided by it.
  end_ = std::max<GameTime>(end, 1);
  labelOrigin_ = labelOrigin;
  // An empty function keeps the labels in use so far.
  if (label) timeLabel_ = std::move(label);
  update();
}

void LineGraph::setValueAxis(int64_t scale, std::vector<GraphTick> ticks) {
  // Kept at 1 or more for the same reason as the end of the time axis.
  scale_ = std::max<int64_t>(scale, 1);
  ticks_ = std::move(ticks);
  update();
}

bool LineGraph::anyShown() const {
  return std::any_of(series_.begin(), series_.end(), [](const GraphSeries& s) { return s.shown && !s.points.empty(); });
}

QImage LineGraph::render(QSize size) const {
  // An empty size stands for the widget's current one.
  if (size.isEmpty()) size = this->size();
  QImage image(size, QImage::Format_RGB32);
  QPainter painter(&image);
  paint(painter, size);
  return image;
}

// Must agree with the plot area in paint. At 650 x 330 that area is 600 x 300: half the end time
// lands at x = 50 + 300 = 350, and half the scale at y = 310 - 150 = 160.
QPointF LineGraph::pixelOf(GameTime time, int64_t value, QSize size) const {
  const double w = size.width() - 50, h = size.height() - 30;
  return {50 + w * time / end_, size.height() - 20 - h * static_cast<double>(value) / scale_};
}

void LineGraph::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paint(painter, size());
}

void LineGraph::paint(QPainter& painter, QSize size) const {
  painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
  // With nothing to show, the widget stays white, without axes or panel.
  if (!anyShown()) return;
  const QRect area(50, 10, size.width() - 50, size.height() - 30);
  paintPlot(painter, area, {0, static_cast<double>(end_), 0, static_cast<double>(scale_)}, 48);
  if (!pressed_) return;

  painter.save();
  painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(selection_.adjusted(0, 0, -1, -1));
  const QRect panel = panelRect(size);
  painter.setPen(Qt::black);
  painter.setBrush(Qt::white);
  painter.drawRect(panel.adjusted(0, 0, -1, -1));
  painter.restore();
  const double w = size.width() - 50, h = size.height() - 30;
  // The reverse of pixelOf, turning the selection's edges back into times and values. At 650 x 330
  // with an end of 600000, a selection from x = 200 to 255 covers the times 150000 to 205000.
  const Range range{(selection_.left() - 50) * end_ / w, (selection_.left() + selection_.width() - 50) * end_ / w,
                    (size.height() - selection_.top() - selection_.height() - 20) * scale_ / h,
                    (size.height() - selection_.top() - 20) * scale_ / h};
  const QRect inner(panel.left() + 50, panel.top() + 10, panel.width() - 60, panel.height() - 30);
  paintPlot(painter, inner, range, 48);
  painter.setPen(Qt::black);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(inner);
}

void LineGraph::paintPlot(QPainter& painter, const QRect& area, const Range& range, int labelRoom) const {
  painter.save();
  const QFontMetrics metrics(painter.font());
  const int bottom = area.top() + area.height();
  const int right = area.left() + area.width();
  auto xOf = [&](double t) { return area.left() + (t - range.t0) * area.width() / (range.t1 - range.t0); };
  auto yOf = [&](double v) { return bottom - (v - range.v0) * area.height() / (range.v1 - range.v0); };
  auto valueLabel = [&](double y, const QString& text) {
    painter.setPen(Qt::black);
    painter.drawText(QRectF(area.left() - labelRoom - 2, y - metrics.height() / 2.0, labelRoom, metrics.height()),
                     Qt::AlignRight | Qt::AlignVCenter, text);
  };

  // The value axis.
  if (!ticks_.empty()) {
    // Starts below the axis so that a tick on the axis itself gets its label. Ticks are expected
    // from the lowest value up: at y = 310, 300 and 290 the first and third are labelled, while
    // the second, 10 pixels from the first, gets just its line.
    double lastLabel = bottom + 20;
    for (const GraphTick& tick : ticks_) {
      if (tick.value < range.v0 || tick.value > range.v1) continue;
      const double y = yOf(static_cast<double>(tick.value));
      painter.setPen(kGrid);
      painter.drawLine(QPointF(area.left(), y), QPointF(right, y));
      if (lastLabel - y > 15) {
        valueLabel(y, tick.label);
        lastLabel = y;
      }
    }
  } else {
    int64_t step = 1;
    // Tries 1, 2, 5, 10, 20, 50 and so on until the lines are at least 15 pixels apart. A range of
    // 1000 on 300 pixels gives 50, which is exactly 15 pixels.
    for (int64_t decade = 1;; decade *= 10) {
      const int64_t candidates[] = {decade, 2 * decade, 5 * decade};
      const auto found = std::find_if(std::begin(candidates), std::end(candidates),
                                      [&](int64_t s) { return s * area.height() / (range.v1 - range.v0) >= 15; });
      if (found != std::end(candidates)) {
        step = *found;
        break;
      }
    }
    // Rounds up to the first multiple of step inside the range, which matters for the panel, whose
    // range seldom starts at 0.
    for (int64_t v = static_cast<int64_t>(std::ceil(range.v0 / step)) * step; v <= range.v1; v += step) {
      const double y = yOf(static_cast<double>(v));
      painter.setPen(kGrid);
      painter.drawLine(QPointF(area.left(), y), QPointF(right, y));
      valueLabel(y, QString::number(v));
    }
  }

  // The time axis.
  const GameTime step = TimeLabelStep(static_cast<GameTime>(range.t1 - range.t0), area.width(), timeLabelWidth());
  const double minor = step / 5.0;
  // Brings the origin into 0 to step - 1, also when it is negative, as % keeps the sign: -90000
  // with a step of 60000 becomes 30000. The labels still fall in line with labelOrigin_.
  const int64_t origin = ((labelOrigin_ % step) + step) % step;
  // The label position at or before the range's start, so that the minor lines between it and the
  // first visible label are drawn too.
  int64_t first = origin + static_cast<int64_t>(std::floor((range.t0 - origin) / step)) * step;
  for (int64_t t = first; t <= range.t1; t += step) {
    for (int k = 1; k < 5; ++k) {
      const double tm = t + k * minor;
      if (tm <= range.t0 || tm >= range.t1) continue;
      painter.setPen(kMinor);
      painter.drawLine(QPointF(xOf(tm), area.top()), QPointF(xOf(tm), bottom));
    }
    // Left of the plot: its minor lines were wanted, its label is not.
    if (t < range.t0) continue;
    const double x = xOf(static_cast<double>(t));
    painter.setPen(kGrid);
    painter.drawLine(QPointF(x, area.top()), QPointF(x, bottom));
    painter.setPen(Qt::black);
    painter.drawLine(QPointF(x, bottom), QPointF(x, bottom + 5));
    const QString label = timeLabel_(static_cast<GameTime>(t));
    painter.drawText(QRectF(x - 40, bottom + 5, 80, metrics.height()), Qt::AlignHCenter | Qt::AlignTop, label);
  }

  // The axes.
  painter.setPen(Qt::black);
  painter.drawLine(area.left(), area.top() - 10, area.left(), bottom);
  painter.drawLine(area.left(), bottom, right, bottom);

  // The lines.
  painter.setClipRect(QRect(area.left(), area.top() - 10, area.width() + 1, area.height() + 11));
  painter.setRenderHint(QPainter::Antialiasing);
  for (const GraphSeries& series : series_) {
    if (!series.shown || series.points.empty()) continue;
    const QColor colour(ColorRed(series.color), ColorGreen(series.color), ColorBlue(series.color));
    for (size_t i = 1; i < series.points.size(); ++i) {
      const GraphPoint& a = series.points[i - 1];
      const GraphPoint& b = series.points[i];
      // The later point decides how the segment leading to it is drawn. A series of one point has
      // no segment and shows nothing.
      painter.setPen(QPen(colour, series.width, b.dashedBefore ? Qt::DashLine : Qt::SolidLine, Qt::FlatCap));
      painter.drawLine(QPointF(xOf(a.time), yOf(static_cast<double>(a.value))),
                       QPointF(xOf(b.time), yOf(static_cast<double>(b.value))));
    }
  }
  painter.restore();
}

// Sizes the panel so that its inner plot is 4:3 and half as large as the shorter fit allows. At
// 1000 x 600 the height decides: the panel is 460 x 330, which leaves 400 x 300 inside the margins
// that paint takes off.
QRect LineGraph::panelRect(QSize size) const {
  const int cx = size.width(), cy = size.height();
  int right = 0, bottom = 0;
  if (4 * cy < 3 * cx) {
    right = cy * 2 / 3 + 112;
    bottom = cy / 2 + 32;
  } else {
    right = cx / 2 + 112;
    bottom = cx * 3 / 8 + 32;
  }
  return QRect(QPoint(52, 2), QPoint(right - 1, bottom - 1));
}

// A quarter of the inner plot each way, so the panel magnifies about four times: 100 x 75 at 1000
// x 600. The rectangle is centred on the point, then pushed back inside the edges; a press at x =
// 60 would start at 10 and is moved to 50.
QRect LineGraph::selectionAt(QPoint point, QSize size) const {
  const QRect panel = panelRect(size);
  const int sw = (panel.width() - 60) / 4, sh = (panel.height() - 30) / 4;
  int left = std::max(point.x() - sw / 2, 50);
  if (left + sw > size.width()) left = size.width() - sw;
  int top = std::max(point.y() - sh / 2, 0);
  if (top + sh > size.height() - 20) top = size.height() - 20 - sh;
  return QRect(left, top, sw, sh);
}

// Serves both the press and each move while the button is down, so the selection follows the
// mouse.
void LineGraph::pressAt(QPoint point) {
  pressed_ = true;
  selection_ = selectionAt(point, size());
  update();
}

void LineGraph::release() {
  pressed_ = false;
  update();
}

void LineGraph::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) pressAt(event->position().toPoint());
}

void LineGraph::mouseMoveEvent(QMouseEvent* event) {
  if (pressed_) pressAt(event->position().toPoint());
}

void LineGraph::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) release();
}

}  // namespace vantor
