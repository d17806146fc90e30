#pragma once
// Is a game on a renamed map DotA, and which version of the map was it? Hosting platforms rename
// the map file ("Maps\Download\qcloud_12345678.w3x"), so the path says nothing; the game itself
// does. In its first minutes DotA writes its statistics to a game cache named "dr.x" (action
// 0x6B with a value, or 0x70 with texts when the recording client did not own the sync), the
// host types a mode command ("-apsd") in the first seconds, and the players pick heroes, learn
// skills and buy items whose object ids the version's data tables list.
//
// ScanDotaContent reads that evidence from the start of the action stream; the version whose
// tables know the largest share of the ids seen is the closest one (FitVersions).

#include <cstdint>
#include <memory>
#include <vector>

#include "core/game_time.h"
#include "core/object_id.h"
#include "core/version_number.h"

namespace vantor {

class Replay;

// How far into the game the scan reads: long enough for the picks, the first skills and the
// starting items, short enough to cost little on a game that is not DotA.
inline constexpr GameTime kDotaContentWindow = 5 * 60 * 1000;

struct DotaContentEvidence {
  int statStores = 0;        // records of the "dr.x" game cache
  bool modeCommand = false;  // the host typed a DotA mode command in the first 15 seconds
  // The distinct object ids the players used (orders, tavern picks, items bought, selected
  // unit types), sorted.
  std::vector<ObjectId> ids;
};

// Reads the action stream of a replay whose game record has been read (replay.data.pos is the
// stream's start), up to `window` of game time.
DotaContentEvidence ScanDotaContent(const Replay& replay, GameTime window = kDotaContentWindow);

// The ids a version's tables know: every hero unit id, item id and ability id, sorted.
struct VersionIdSet {
  VersionNumber version = 0;
  std::vector<ObjectId> ids;
};

// How well a version's tables explain the ids seen.
struct VersionFit {
  VersionNumber version = 0;  // 0 when no version knows any id
  int known = 0;              // ids seen that the version knows
  int seen = 0;               // ids seen that some version knows
  double share() const { return seen > 0 ? static_cast<double>(known) / seen : 0.0; }
};

// The ids of `ids` that at least one of the sets knows: an id no DotA table lists (a shop, a
// creep, a courier's own abilities) says nothing about the version.
std::vector<ObjectId> DotaIds(const std::vector<ObjectId>& ids, const std::vector<VersionIdSet>& sets);

// The version that knows most of `ids` (sorted); ties go to the newer version. `seen` is the
// number of ids some version knows, so each id known elsewhere but not here counts against it.
VersionFit FitVersions(const std::vector<ObjectId>& ids, const std::vector<VersionIdSet>& sets);

// Below this share of known ids no version's tables are taken for the game (see DecideByContent).
inline constexpr double kMinVersionFit = 0.6;

// The whole game is read with the tables chosen from its first minutes; when at least this many
// of its learn and buy clicks were counted and fewer than kMinVersionFit of them are known to the
// tables, they do not fit the game after all and it is read again without them. Fewer clicks say
// too little to overrule the first minutes.
inline constexpr int kMinClicksToJudgeFit = 20;

// What the content says: whether the game is DotA and the closest version with its fit.
struct DotaContentDecision {
  bool isDota = false;
  bool versionFits = false;  // the closest version's tables may be used
  VersionFit fit;
};

DotaContentDecision DecideByContent(const DotaContentEvidence& evidence, const std::vector<VersionIdSet>& sets);

}  // namespace vantor
