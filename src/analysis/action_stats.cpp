/*
 * Derives action figures from a loaded replay on request, changing nothing in it and keeping no
 * state between calls. Category counts come from the counters stored in the player, while the APM
 * graph and the idle search walk his action history, which is looked up by his orderIndex. Both
 * walks go through the records once in stored order and count on their times not decreasing.
 */
#include "analysis/action_stats.h"

#include <algorithm>
#include <array>

namespace vantor {

namespace {

// Each category's label and the player's counter of it, in display order; "Other" has no counter
// of its own (it is what the counted actions leave).
struct ActionCategory {
  std::string_view name;
  // Null for the remainder category, so it must be tested or skipped before it is applied to a
  // player.
  uint32_t ReplayPlayer::*count;
};
constexpr std::array<ActionCategory, kActionCategoryCount> kCategories = {{
    {"Right click", &ReplayPlayer::rightClicks},
    {"Select / deselect", &ReplayPlayer::selects},
    {"Select group hotkey", &ReplayPlayer::groupSelects},
    {"Assign group hotkey", &ReplayPlayer::groupAssigns},
    {"Use ability", &ReplayPlayer::abilityUses},
    {"Basic commands", &ReplayPlayer::basicCommands},
    {"Select subgroup", &ReplayPlayer::subgroupSelects},
    {"Give item / drop item", &ReplayPlayer::itemGives},
    {"ESC pressed", &ReplayPlayer::escPresses},
    {"Other", nullptr},
}};
// The remainder has to stay last: the summing loop stops just before it and would otherwise apply
// its null pointer.
constexpr int kOtherCategory = kActionCategoryCount - 1;

const std::vector<ActionRecord>* HistoryOf(const Replay& replay, const ReplayPlayer& player) {
  if (player.orderIndex < 0 || player.orderIndex >= kActionHistoryLists) return nullptr;
  return &replay.actions[static_cast<size_t>(player.orderIndex)];
}

}  // namespace

std::string_view ActionCategoryName(int position) {
  if (position < 0 || position >= kActionCategoryCount) return {};
  return kCategories[static_cast<size_t>(position)].name;
}

uint32_t ActionCategoryCount(const ReplayPlayer& p, int position) {
  if (position < 0 || position >= kActionCategoryCount) return 0;
  if (position != kOtherCategory) return p.*kCategories[static_cast<size_t>(position)].count;
  uint64_t sum = 0;
  for (int c = 0; c < kOtherCategory; ++c) sum += p.*kCategories[static_cast<size_t>(c)].count;
  // With 100 actions and 90 in the named categories this gives 10; if the named ones exceed the
  // total, it gives 0 instead of wrapping.
  return p.actionCount > sum ? static_cast<uint32_t>(p.actionCount - sum) : 0;
}

std::optional<ApmGraph> ApmSeries(const Replay& replay, uint8_t playerId, int width) {
  const ReplayPlayer& player = replay.player(playerId);
  if (width <= 100 || player.orderIndex < 0 || player.orderIndex >= replay.playerCount ||
      player.orderIndex >= kMaxOrderedPlayers || replay.playerOrder[static_cast<size_t>(player.orderIndex)] != playerId)
    return std::nullopt;
  const std::vector<ActionRecord>* history = HistoryOf(replay, player);
  if (!history || player.leaveTime <= 0) return std::nullopt;
  const int64_t stay = player.leaveTime;
  const int64_t pixels = width - 30;
  // A stay of 600000 ms at width 630 leaves 600 pixels, so bins last 2000 ms and maxBins is 301,
  // the extra one taking a record at the very end of the stay.
  const uint32_t binWidth = static_cast<uint32_t>(2 * stay / pixels);
  if (binWidth == 0) return std::nullopt;
  const size_t maxBins = static_cast<size_t>(pixels / 2 + 1);

  ApmGraph graph;
  graph.binWidth = binWidth;
  uint64_t count = 0;
  size_t bin = 0;
  auto close = [&] {
    const uint32_t rate = static_cast<uint32_t>(std::min<uint64_t>(count * 60000 / binWidth, UINT32_MAX));
    graph.rates.push_back(rate);
    graph.maxRate = std::max(graph.maxRate, rate);
    count = 0;
  };
  for (const ActionRecord& record : *history) {
    // Each bin's end is computed from the whole stay, so the rounding in binWidth does not add up.
    // A record exactly on a boundary belongs to the next bin, and bins passed without records are
    // closed with rate 0.
    while (bin < maxBins && static_cast<int64_t>(2 * bin + 2) * stay / pixels <= record.time) {
      close();
      ++bin;
    }
    if (bin >= maxBins) break;
    ++count;
  }
  // Closes the bin still being filled. The series therefore ends at the last counted record's bin,
  // which can be well before the leave time.
  if (bin < maxBins) close();
  if (graph.maxRate == 0) return std::nullopt;
  return graph;
}

IdlePeriod LongestIdle(const Replay& replay, uint8_t playerId) {
  const ReplayPlayer& player = replay.player(playerId);
  IdlePeriod longest;
  int64_t previous = 0;
  int64_t best = 0;
  auto consider = [&](int64_t time) {
    if (time - previous > best) {
      best = time - previous;
      longest.start = static_cast<GameTime>(previous);
    }
  };
  if (const std::vector<ActionRecord>* history = HistoryOf(replay, player)) {
    for (const ActionRecord& record : *history) {
      consider(record.time);
      previous = record.time;
    }
  }
  // The gap up to leaving counts too. Records at 5000 and 20000 with a leave at 30000 give a start
  // of 5000 and a duration of 15000; without history the whole stay is idle.
  consider(player.leaveTime);
  longest.duration = static_cast<GameTime>(std::clamp<int64_t>(best, INT32_MIN, INT32_MAX));
  return longest;
}

}  // namespace vantor
