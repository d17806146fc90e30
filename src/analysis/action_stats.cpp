/*
 * Derives display figures from a loaded replay without changing it: action counts by category, a
 * graph of actions per minute and the longest pause. The counts come from the player's counters,
 * while the graph and the pause walk the recorded actions found through the player's order index.
 * Both walks rely on the actions being in time order.
 */
#include "analysis/action_stats.h"

#include <algorithm>
#include <array>

namespace vantor {

namespace {

// The order must match the counters in ActionCategoryCount, with the remainder last.
constexpr std::array<std::string_view, kActionCategoryCount> kCategoryNames = {
    "Right click",    "Select / deselect", "Select group hotkey",   "Assign group hotkey", "Use ability",
    "Basic commands", "Select subgroup",   "Give item / drop item", "ESC pressed",         "Other",
};

// Null means the player has no list; otherwise the pointer refers into the replay and lives no
// longer than it.
const std::vector<ActionRecord>* HistoryOf(const Replay& replay, const ReplayPlayer& player) {
  if (player.orderIndex < 0 || player.orderIndex >= kActionHistoryLists) return nullptr;
  return &replay.actions[static_cast<size_t>(player.orderIndex)];
}

}  // namespace

std::string_view ActionCategoryName(int position) {
  if (position < 0 || position >= kActionCategoryCount) return {};
  return kCategoryNames[static_cast<size_t>(position)];
}

uint32_t ActionCategoryCount(const ReplayPlayer& p, int position) {
  const std::array<uint32_t, 9> counted = {p.rightClicks,   p.selects,         p.groupSelects,
                                           p.groupAssigns,  p.abilityUses,     p.basicCommands,
                                           p.subgroupSelects, p.itemGives,     p.escPresses};
  if (position >= 0 && position < 9) return counted[static_cast<size_t>(position)];
  if (position != 9) return 0;
  // Summed in 64 bits so that it cannot wrap. With 100 actions and 90 in the nine counters the
  // rest is 10; a sum above the total gives 0.
  uint64_t sum = 0;
  for (uint32_t c : counted) sum += c;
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
  // One bin spans two pixels: width 630 and a stay of 3600000 ms give 600 pixels and 12000 ms per
  // bin. Very short stays round to 0, which must not reach the division in close.
  const uint32_t binWidth = static_cast<uint32_t>(2 * stay / pixels);
  if (binWidth == 0) return std::nullopt;
  // The extra bin takes actions at the leave time itself.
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
    // Bin ends are computed from the whole stay, so rounding does not add up. An action at 30000
    // closes bins 0 and 1, empty or not, and counts in bin 2.
    while (bin < maxBins && static_cast<int64_t>(2 * bin + 2) * stay / pixels <= record.time) {
      close();
      ++bin;
    }
    if (bin >= maxBins) break;
    ++count;
  }
  if (bin < maxBins) close();
  if (graph.maxRate == 0) return std::nullopt;
  return graph;
}

// Actions at 5000 and 20000 with leaving at 26000 give start 5000 and duration 15000. Equal gaps
// keep the earliest.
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
  // Counts the pause before leaving, or the whole stay when there are no actions.
  consider(player.leaveTime);
  longest.duration = static_cast<GameTime>(std::clamp<int64_t>(best, INT32_MIN, INT32_MAX));
  return longest;
}

}  // namespace vantor
