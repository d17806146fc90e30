#pragma once
// The APM graph of the actions page: one vertical line per 2-pixel bin of a player's stay, as
// high as his actions per minute in that bin, with a value axis on the left and game times below.
// The series depends on the graph's width, so the widget asks for it again after each resize.

#include <QWidget>
#include <functional>
#include <optional>

#include "analysis/action_stats.h"
#include "core/game_time.h"

namespace vantor {

class ApmGraphView : public QWidget {
 public:
  // Makes the series for a graph `width` pixels wide (nothing: no graph).
  using SeriesSource = std::function<std::optional<ApmGraph>(int width)>;
  // Writes a moment of the game for the time axis.
  using TimeText = std::function<QString(GameTime time)>;

  explicit ApmGraphView(QWidget* parent = nullptr);
  // The player's stay (the width of the time axis), the first label's anchor (the map's start
  // report) and the end of the game (no label after it).
  void setSeries(SeriesSource source, TimeText timeText, GameTime stay, GameTime labelOrigin, GameTime end);
  void clear();
  const std::optional<ApmGraph>& series() const { return series_; }

  // The label steps: values 1, 2, 5, 10, 20, 50, ...; times 1 s, 2 s, 5 s, 10 s, 30 s, 1 min, ...
  static int64_t ValueStep(uint32_t maxRate, int plotHeight);
  static int64_t TimeStep(GameTime stay, int plotWidth);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void recompute();
  SeriesSource source_;
  TimeText timeText_;
  GameTime stay_ = 0, labelOrigin_ = 0, end_ = 0;
  std::optional<ApmGraph> series_;
};

}  // namespace vantor
