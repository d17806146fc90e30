#pragma once
// Is a replay a DotA game, and which version of the map was played? Both are read from the map
// path of the game record ("Maps\Download\DotA Allstars v6.64.w3x") and checked against the
// slots: DotA seats the Sentinel in colours 1-5 (team 0) and the Scourge in 7-11 (team 1).

#include <optional>
#include <string_view>

#include "core/version_number.h"

namespace vantor {

class Replay;

// The version named by a map path, as the three fields the replay keeps.
struct DotaMapVersion {
  bool found = false;  // the path names a DotA version (major digit not 0)
  int major = 0;
  int minor = 0;
  int letter = 0;  // 1 for "b", 2 for "c", else 0
};

// Looks for "dota allstars v", "dota_allstars_v" or "dota v" (any case) in the path; the first
// position where one matches decides: the version must follow there as digit, point, two digits.
// The fields keep what was read even when `found` is false.
DotaMapVersion ParseDotaMapVersion(std::string_view mapPath);

// Every playing slot (colour up to 11, slot used) sits on its side: colours 0 and 6 belong to the
// map's own computer sides, and the team is 1 exactly for colours above 6.
bool DotaTeamsValid(const Replay& replay);

// Sets isDota's inputs on the replay (dotaMajor, dotaMinor, dotaLetter) and returns whether the
// replay is DotA. With an override (a replay whose renamed map path names no version) the
// version fields come from it and only the slot check decides.
bool DetectDotaVersion(Replay& replay, std::optional<VersionNumber> versionOverride = std::nullopt);

}  // namespace vantor
