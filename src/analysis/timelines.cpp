/*
 * Rebuilds a player's experience and gold as lines over game time, and the values the graphs scale
 * by. Both lines lean on what is known at the end of the game: level times are capped from the
 * last level down, and gold starts at the final build cost and loses the unspent gold, then one
 * purchase after another. GoldTimeline therefore stores its segments latest first, and
 * GoldValueAt, which TeamGoldTotal calls at each corner time, depends on that order.
 */
#include "analysis/timelines.h"

#include <algorithm>

#include "analysis/dota_data.h"
#include "analysis/hero_builds.h"

namespace vantor {

namespace {

bool HasHero(const Replay& replay, const ReplayPlayer& player) {
  return player.build.mapHero >= 0 && static_cast<size_t>(player.build.mapHero) < replay.builds.heroes.size();
}

int32_t Saturate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

int32_t ExperienceForLevel(int level) {
  level = std::clamp(level, 1, kMaxExperienceLevel);
  // Level 1 gives 0, level 2 gives 50 x 1 x 4 = 200, and level 25 gives 50 x 24 x 27 = 32400.
  return 50 * (level - 1) * (level + 2);
}

std::vector<ExperiencePoint> ExperienceTimeline(const Replay& replay, const ReplayPlayer& player) {
  std::vector<ExperiencePoint> points;
  if (!HasHero(replay, player)) return points;
  const int levels = std::clamp(HeroLevel(replay, player), 0, kMaxExperienceLevel);
  if (levels <= 0) return points;
  std::vector<GameTime> times(static_cast<size_t>(levels));
  for (int k = 0; k < levels; ++k) times[static_cast<size_t>(k)] = LevelTimeOf(replay, player, k);
  const GameTime lastLevel = times.back();
  // The last level's time stands and caps the ones before it: 100, 300, 250 becomes 100, 250, 250.
  // Going backwards carries a cap through several levels in one pass.
  for (int k = levels - 2; k >= 0; --k)
    times[static_cast<size_t>(k)] = std::min(times[static_cast<size_t>(k)], times[static_cast<size_t>(k + 1)]);

  points.push_back({0, 0, false});
  for (int k = 0; k < levels; ++k) {
    const GameTime t = times[static_cast<size_t>(k)];
    points.push_back({t, ExperienceForLevel(k + 1), t > player.leaveTime});
  }
  if (lastLevel < player.leaveTime) points.push_back({player.leaveTime, ExperienceForLevel(levels), false});
  return points;
}

GoldLine GoldTimeline(const Replay& replay, const ReplayPlayer& player, const DotaData& data, bool smoothGold) {
  GoldLine line;
  line.buildCost = player.build.buildCost;
  // The cost is set before this exit, so a line without segments still counts with its build cost
  // in GoldValueAt and the team totals.
  if (!HasHero(replay, player) || line.buildCost == 0) return line;
  const ItemBuild& build = player.build.itemBuild;
  const int n = std::clamp(build.count, 0, kMaxPurchases);
  auto costOf = [&](int k) -> int64_t {
    const ItemInfo* item = data.ItemByIndex(build.purchases[static_cast<size_t>(k)].item);
    return item ? item->cost : 0;
  };

  // The last accepted corner; the segments are recorded from the end backwards.
  int64_t v = player.leaveTime, u = line.buildCost;
  // Offers (b, w) as the next earlier corner before the kept one (v, u). With smoothing, a rise of
  // 500 over 20000 time units is skipped (30000 is not below 20000), while over 40000 it is kept.
  // A skipped corner leaves v and u alone, so the next one is measured over the longer stretch.
  // `always` forces the corner at time 0, which closes the line.
  auto offer = [&](int64_t b, int64_t w, bool always) {
    if (!always && smoothGold && !((u - w) * 60 < v - b)) return;
    line.segments.push_back({static_cast<GameTime>(b), static_cast<GameTime>(v), Saturate(w), Saturate(u)});
    v = b;
    u = w;
  };
  if (n == 0) {
    offer(0, 0, true);
    return line;
  }
  // With a build cost of 5000, 600 unspent and a last item of 1400, the line stands at 4400 when
  // that item is bought and at 3000 at the purchase before it.
  int64_t value = int64_t{line.buildCost} - player.mapStats.gold;
  offer(build.purchases[static_cast<size_t>(n - 1)].time, value, false);
  for (int k = n - 1; k >= 1; --k) {
    value -= costOf(k);
    offer(build.purchases[static_cast<size_t>(k - 1)].time, value, false);
  }
  value -= costOf(0);
  offer(0, value, true);
  return line;
}

int64_t GoldValueAt(const GoldLine& line, GameTime time) {
  // Walking the segments in reverse meets the earliest first. At a shared corner the earlier
  // segment answers, with its end value.
  for (auto it = line.segments.rbegin(); it != line.segments.rend(); ++it) {
    if (it->end < time) continue;
    const int64_t length = int64_t{it->end} - it->start;
    if (length <= 0) return it->endValue;
    const int64_t into = std::clamp<int64_t>(int64_t{time} - it->start, 0, length);
    return it->startValue + (int64_t{it->endValue} - it->startValue) * into / length;
  }
  return line.buildCost;
}

std::vector<GoldPoint> TeamGoldTotal(std::span<const GoldLine> players) {
  std::vector<GameTime> times;
  for (const GoldLine& line : players)
    for (const GoldSegment& segment : line.segments) {
      times.push_back(segment.start);
      times.push_back(segment.end);
    }
  std::sort(times.begin(), times.end());
  times.erase(std::unique(times.begin(), times.end()), times.end());
  std::vector<GoldPoint> total;
  total.reserve(times.size());
  // Each line is straight between neighbouring corners, so sums at the corners are enough to draw
  // the total.
  for (GameTime t : times) {
    int64_t sum = 0;
    for (const GoldLine& line : players) sum += GoldValueAt(line, t);
    total.push_back({t, sum});
  }
  return total;
}

int32_t ExperienceScale(const Replay& replay, std::span<const uint8_t> playerIds) {
  int highest = 0;
  for (uint8_t id : playerIds) highest = std::max(highest, HeroLevel(replay, replay.player(id)));
  const int32_t scale = highest >= 1 ? ExperienceForLevel(highest) : 0;
  return scale > 0 ? scale : 1;
}

int64_t GoldScale(const Replay& replay, std::span<const uint8_t> playerIds, std::span<const int64_t> shownTeamTotals) {
  int64_t largest = 0;
  for (uint8_t id : playerIds) largest = std::max<int64_t>(largest, replay.player(id).build.buildCost);
  for (int64_t total : shownTeamTotals) largest = std::max(largest, total);
  return largest > 0 ? largest : 1;
}

}  // namespace vantor
