/*
 * Converts the gold data of the game report into graph lines and picks the value scale for what is
 * shown. The base page calls playerLine and teamLine while it loads a game, and setValueAxis after
 * a check box changes. teamLine and setValueAxis read game_, so the base has to set it before
 * calling them; playerLine works from its argument alone.
 */
#include "views/replay/graphs/player_gold_dlg.h"

#include <algorithm>

#include "analysis/timelines.h"
#include "export/game_report.h"

namespace vantor {

GraphSeries PlayerGoldDlg::playerLine(const PlayerReport& player) const {
  GraphSeries series;
  series.color = PlayerColor(player.color);
  series.width = 2;
  // The segments run from the end of his game backwards; each starts where the earlier one ends.
  std::vector<GoldSegment> segments = player.goldLine.segments;
  std::sort(segments.begin(), segments.end(),
            [](const GoldSegment& a, const GoldSegment& b) { return a.start < b.start; });
  for (const GoldSegment& segment : segments) {
    const GraphPoint start{segment.start, segment.startValue, false};
    // A joint shared by two segments is stored once: 0-60 and 60-90 meeting at the same value give
    // three points. If the values at 60 differ, both points stay and the line steps vertically
    // there.
    if (series.points.empty() || series.points.back().time != start.time || series.points.back().value != start.value)
      series.points.push_back(start);
    series.points.push_back({segment.end, segment.endValue, false});
  }
  return series;
}

GraphSeries PlayerGoldDlg::teamLine(int side) const {
  GraphSeries series;
  // Colours 0 and 6 are the two that the player slots skip, so a total does not share a colour
  // number with a player.
  series.color = PlayerColor(side == 0 ? 0 : 6);
  series.width = 3;
  for (const TeamReport& team : game_->report.teams) {
    if (team.side != side) continue;
    for (const GoldPoint& point : team.goldTimeline) series.points.push_back({point.time, point.value, false});
  }
  return series;
}

void PlayerGoldDlg::setValueAxis(std::span<const uint8_t> shownPlayers, std::span<const int64_t> shownTotals) {
  graph()->setValueAxis(GoldScale(game_->replay, shownPlayers, shownTotals));
}

}  // namespace vantor
