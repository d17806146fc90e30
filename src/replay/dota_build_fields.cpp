/*
 * Resets the per-replay results member by member, so a newly added field keeps its old value
 * unless clear handles it too.
 */
#include "replay/dota_build_fields.h"

#include "replay/replay_types.h"

namespace vantor {

// Both counts are declared separately, so a mismatch stops the build.
static_assert(kMovementPathLists == kActionHistoryLists);

void ReplayBuildFields::clear() {
  heroes.clear();
  sentinelPlayers.fill(0);
  scourgePlayers.fill(0);
  sentinelCount = scourgeCount = 0;
  sentinelScore = scourgeScore = 0;
  sentinelScoreKnown = scourgeScoreKnown = false;
  sentinelFF = scourgeFF = ggCount = 0;
  for (auto& path : paths) path.clear();
  winnerPlayer = 0;
  rejectedSkills.clear();
  skillMixing = false;
  tableClicks = tableClicksKnown = 0;
}

}  // namespace vantor
