#pragma once
// Action statistics: the ten categories every counted action falls into, the APM graph's series
// and the longest period without an action. Actions per minute over a player's stay is ApmOf
// (replay/replay.h), next to the counters it reads.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/game_time.h"
#include "replay/replay.h"

namespace vantor {

inline constexpr int kActionCategoryCount = 10;

// The label of a category in display order ("Right click" first, "Other" last); empty for a
// position outside 0-9.
std::string_view ActionCategoryName(int position);

// The player's count in a category (0 outside 0-9). "Other" is every counted action that falls
// into none of the nine others, computed here for any replay.
uint32_t ActionCategoryCount(const ReplayPlayer& player, int position);

// The APM graph of a player: the action history cut into consecutive bins over his stay, each
// turned into actions per minute.
struct ApmGraph {
  std::vector<uint32_t> rates;  // per bin, actions per minute
  uint32_t maxRate = 0;
  uint32_t binWidth = 0;        // ms, the width the rates are computed with
};

// The series for a graph area `width` pixels wide (bins of 2 pixels after a 30-pixel margin).
// Nothing when the width is 100 or less, the player is not listed at his orderIndex, he has no
// stay to divide, the bins would be shorter than a millisecond, or every rate is 0. Records past
// the last bin of his stay are not counted.
std::optional<ApmGraph> ApmSeries(const Replay& replay, uint8_t playerId, int width);

// The longest stretch without a history record, from the start of the game to the player's
// leave time; the earliest of equally long ones.
struct IdlePeriod {
  GameTime duration = 0;
  GameTime start = 0;
};
IdlePeriod LongestIdle(const Replay& replay, uint8_t playerId);

}  // namespace vantor
