/*
 * Reads the version from an override number or the map path and stores it on the replay before
 * checking the seating, so the fields stay set even when the answer is false.
 */
#include "analysis/map_version.h"

#include "core/text.h"
#include "replay/replay.h"

namespace vantor {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// `pos` must not exceed the path's size, or the unsigned subtraction wraps.
bool MatchesAt(std::string_view path, size_t pos, std::string_view pattern) {
  return path.size() - pos >= pattern.size() && EqualsNoCase(path.substr(pos, pattern.size()), pattern);
}

}  // namespace

DotaMapVersion ParseDotaMapVersion(std::string_view path) {
  DotaMapVersion v;
  size_t start = std::string_view::npos;
  for (size_t i = 0; i < path.size(); ++i) {
    if (MatchesAt(path, i, "dota allstars v") || MatchesAt(path, i, "dota_allstars_v")) {
      // Both patterns are 15 characters long, so `start` lands on the major digit.
      start = i + 15;
      break;
    }
    if (MatchesAt(path, i, "dota v")) {
      start = i + 6;
      break;
    }
  }
  if (start == std::string_view::npos || start >= path.size()) return v;
  if (!IsDigit(path[start])) return v;
  v.major = path[start] - '0';
  size_t dot = path.find('.', start);
  if (dot == std::string_view::npos) return v;
  if (dot + 2 >= path.size() || !IsDigit(path[dot + 1]) || !IsDigit(path[dot + 2])) return v;
  // Two digits make the minor: "6.64" gives 6 * 10 + 4 = 64.
  v.minor = (path[dot + 1] - '0') * 10 + (path[dot + 2] - '0');
  char letter = dot + 3 < path.size() ? path[dot + 3] : 0;
  // Unlike the prefix, the letter is compared in lower case only.
  v.letter = letter == 'b' ? 1 : letter == 'c' ? 2 : 0;
  v.found = v.major != 0;
  return v;
}

bool DotaTeamsValid(const Replay& replay) {
  for (uint8_t id : replay.orderedIds()) {
    const ReplayPlayer& p = replay.player(id);
    // Skipped slots cannot fail the check, so a replay with no playing slot passes.
    if (p.color > 11 || p.slotStatus == 0) continue;
    if (p.color == 0 || p.color == 6) return false;
    if ((p.team == 1) != (p.color > 6)) return false;
  }
  return true;
}

bool DetectDotaVersion(Replay& replay, std::optional<VersionNumber> versionOverride) {
  bool named = false;
  if (versionOverride && *versionOverride > 0) {
    VersionNumber v = *versionOverride;
    // The number packs major * 2600 + minor * 26 + letter: 17265 gives 6, 664 % 100 = 64 and 1,
    // which is 6.64b.
    replay.dotaMajor = v / 2600;
    replay.dotaMinor = (v / 26) % 100;
    replay.dotaLetter = v % 26;
    named = replay.dotaMajor != 0;
  } else {
    DotaMapVersion v = ParseDotaMapVersion(replay.mapPath.view());
    replay.dotaMajor = v.major;
    replay.dotaMinor = v.minor;
    replay.dotaLetter = v.letter;
    named = v.found;
  }
  return named && DotaTeamsValid(replay);
}

}  // namespace vantor
