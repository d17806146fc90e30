#pragma once
// A line graph over game time: one line per series in its colour (pieces may be dashed), a value
// axis with labelled grid lines, a time axis with labels every 1 s ... 1 h as the width allows
// and minor lines between them. Holding the left mouse button shows a magnified view of the area
// under the pointer in a panel at the top left. The gold and experience pages use it; any page
// with values over game time can.

#include <QImage>
#include <QWidget>
#include <functional>
#include <vector>

#include "core/colors.h"
#include "core/game_time.h"

namespace vantor {

struct GraphPoint {
  GameTime time = 0;
  int64_t value = 0;
  bool dashedBefore = false;  // the piece from the previous point to this one is dashed
};

struct GraphSeries {
  std::vector<GraphPoint> points;  // in time order
  Color color = 0;
  double width = 1;
  bool shown = true;
};

// A labelled value on the value axis (for example a hero level at its experience).
struct GraphTick {
  int64_t value = 0;
  QString label;
};

class LineGraph : public QWidget {
 public:
  explicit LineGraph(QWidget* parent = nullptr);

  // The series; nothing is drawn (a white graph) while no series is shown.
  void setSeries(std::vector<GraphSeries> series);
  const std::vector<GraphSeries>& series() const { return series_; }
  void setShown(size_t index, bool shown);
  // The time axis runs from 0 to `end`; labels stand at `labelOrigin` plus whole steps.
  void setTimeAxis(GameTime end, GameTime labelOrigin, std::function<QString(GameTime)> label);
  // The time between two labels of the time axis: the shortest of the usual steps whose labels,
  // `labelWidth` pixels wide, stand apart when `span` is drawn `width` pixels wide.
  static GameTime TimeLabelStep(GameTime span, int width, int labelWidth);
  // The widest label of the time axis in the widget's font.
  int timeLabelWidth() const;
  // The value axis runs from 0 to `scale`. With `ticks` those values are labelled (the first
  // label at least 15 pixels from the last); without, steps of 1, 2, 5, 10, 20, 50, ...
  void setValueAxis(int64_t scale, std::vector<GraphTick> ticks = {});

  // The graph drawn at the given size (the widget's when empty).
  QImage render(QSize size = {}) const;
  // The pixel of a point of the plot at the widget's size (x from 50, y up from 20 above the bottom).
  QPointF pixelOf(GameTime time, int64_t value, QSize size) const;
  // The magnifier: pressing at a point of the widget, releasing.
  void pressAt(QPoint point);
  void release();
  bool magnifying() const { return pressed_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  struct Range {
    double t0, t1, v0, v1;
  };
  bool anyShown() const;
  void paint(QPainter& painter, QSize size) const;
  // Grid, labels, axes and lines of the data range `range` drawn into `area`.
  void paintPlot(QPainter& painter, const QRect& area, const Range& range, int labelRoom) const;
  QRect panelRect(QSize size) const;
  QRect selectionAt(QPoint point, QSize size) const;

  std::vector<GraphSeries> series_;
  GameTime end_ = 1;
  GameTime labelOrigin_ = 0;
  std::function<QString(GameTime)> timeLabel_;
  int64_t scale_ = 1;
  std::vector<GraphTick> ticks_;
  bool pressed_ = false;
  QRect selection_;
};

}  // namespace vantor
