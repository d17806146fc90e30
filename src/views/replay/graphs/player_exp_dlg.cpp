/*
 * Turns a player's experience points into a graph line, with the mark for time after leaving
 * carried over point by point, and labels the value axis by level.
 */
#include "views/replay/graphs/player_exp_dlg.h"

#include "analysis/timelines.h"
#include "export/game_report.h"

namespace vantor {

GraphSeries PlayerExpDlg::playerLine(const PlayerReport& player) const {
  GraphSeries series;
  series.color = PlayerColor(player.color);
  series.width = 2;
  for (const ExperiencePoint& point : player.experience)
    series.points.push_back({point.time, point.experience, point.afterLeave});
  return series;
}

void PlayerExpDlg::setValueAxis(std::span<const uint8_t> shownPlayers, std::span<const int64_t>) {
  std::vector<GraphTick> levels;
  // Each tick sits at the experience its level needs, so the spacing follows ExperienceForLevel.
  for (int level = 1; level <= kMaxExperienceLevel; ++level)
    levels.push_back({ExperienceForLevel(level), QString::number(level)});
  graph()->setValueAxis(ExperienceScale(game_->replay, shownPlayers), std::move(levels));
}

}  // namespace vantor
