#pragma once
// Gold and experience over a game. A replay holds neither: experience is rebuilt from the times
// the hero reached each level, gold from the purchases of the item build plus the unspent gold
// the map reports at the end. The graphs draw these lines and the team totals.

#include <cstdint>
#include <span>
#include <vector>

#include "core/game_time.h"
#include "replay/replay.h"

namespace vantor {

class DotaData;

inline constexpr int kMaxExperienceLevel = 25;

// Total experience needed for hero level 1-25: 50 x (level - 1) x (level + 2). Levels outside
// that range are taken as the nearest one.
int32_t ExperienceForLevel(int level);

// One corner of an experience line. `afterLeave`: the piece ending here ends after the player
// left (drawn dashed).
struct ExperiencePoint {
  GameTime time = 0;
  int32_t experience = 0;
  bool afterLeave = false;
};

// From (0, 0) through each level reached (times made non-decreasing from the last level back),
// then flat to the leave time when the last level came before it. Empty for a player without a
// hero. Levels beyond 25 count as 25.
std::vector<ExperiencePoint> ExperienceTimeline(const Replay& replay, const ReplayPlayer& player);

// One straight piece of a gold line.
struct GoldSegment {
  GameTime start = 0, end = 0;
  int32_t startValue = 0, endValue = 0;
};

// A player's gold line: segments from the end of his game backwards; his build cost.
struct GoldLine {
  std::vector<GoldSegment> segments;
  uint32_t buildCost = 0;
};

// The gold line of a player with a hero and a build cost: ends at (leave time, build cost) and
// steps back through his purchases to 0 at time 0. With `smoothGold` a corner is skipped when
// the rise from it to the next kept corner is 1000 gold per minute or steeper.
GoldLine GoldTimeline(const Replay& replay, const ReplayPlayer& player, const DotaData& data, bool smoothGold);

// A team total: at every start or end time of the players' segments, the sum of each player's
// value there (his build cost after his last segment or when he has none).
struct GoldPoint {
  GameTime time = 0;
  int64_t value = 0;
};
std::vector<GoldPoint> TeamGoldTotal(std::span<const GoldLine> players);

// The value of a gold line at a time: on the earliest segment ending at or after it, else the
// build cost. A segment of no length gives its end value.
int64_t GoldValueAt(const GoldLine& line, GameTime time);

// Graph scales, never 0 (a graph where every value is 0 is drawn on a scale of 1): the
// experience of the highest hero level among the players shown; the largest build cost among
// the players shown, or the largest team total shown (a side's sum of build costs) when that is
// larger. A team total that is not shown does not scale the graph.
int32_t ExperienceScale(const Replay& replay, std::span<const uint8_t> playerIds);
int64_t GoldScale(const Replay& replay, std::span<const uint8_t> playerIds,
                  std::span<const int64_t> shownTeamTotals = {});

}  // namespace vantor
