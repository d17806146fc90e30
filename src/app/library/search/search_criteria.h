#pragma once
// The replay search: criteria tested against a replay's game cache summary. All text matching
// ignores case. A replay without player rows (unreadable, or nobody in the ten DotA slots)
// never matches, since every player condition needs a row.

#include <array>
#include <climits>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/library/cache/cache_entry.h"
#include "app/library/cache/game_cache.h"
#include "app/library/statistics/player_aliases.h"
#include "core/version_number.h"

namespace vantor {

enum class TextMatch { kContains = 0, kStartsWith = 1, kMatches = 2 };
enum class ModeMatch { kContains = 0, kMatches = 1, kContainedBy = 2 };

struct PlayerCondition {
  TextMatch match = TextMatch::kContains;
  std::u16string name;  // empty: any name (with kContains or kStartsWith)
  int heroNumber = 0;   // 0: any hero
};

struct SearchCriteria {
  TextMatch fileNameMatch = TextMatch::kContains;
  std::string fileName;
  TextMatch gameNameMatch = TextMatch::kContains;
  std::u16string gameName;
  ModeMatch modeMatch = ModeMatch::kContains;
  std::string mode;
  std::array<PlayerCondition, 5> players;
  int playersFrom = 0, playersTo = 16;
  int32_t mapVersionFrom = 0, mapVersionTo = INT32_MAX;
  int32_t patchVersionFrom = 0, patchVersionTo = INT32_MAX;  // letters are ignored
  int32_t lengthFrom = 0, lengthTo = 86399000;               // ms: 00:00:00 to 23:59:59
  int64_t savedFrom = 0, savedTo = INT64_MAX;                // seconds since 1970

  // The dialog's starting values: saved from 1 January 1971 (local time) to the end of today.
  static SearchCriteria Defaults(std::time_t now);
};

// Case-insensitive text tests of the three text match modes.
bool TextMatches(std::u16string_view text, std::u16string_view pattern, TextMatch match);
bool TextMatches(std::string_view text, std::string_view pattern, TextMatch match);

// The game mode test: the game's mode text read as two-letter codes after its first character,
// the criterion (one leading "-" dropped) as two-letter codes; "Normal mode" and "-wtf" games
// pass "Is contained by" always and the others only with an empty criterion.
bool GameModeMatches(std::string_view gameMode, std::string_view criterion, ModeMatch match);

// A version as the search takes it: a digit 1-9, ".", two digits and, with withLetter, an
// optional lower-case letter ("6.49b"); nullopt otherwise ("0.99", "6.5").
std::optional<VersionNumber> ParseSearchVersion(std::string_view text, bool withLetter);

// The whole test. fileTitle is the file name without folder and extension. With aliases, a
// player condition naming a person (or any of his names) in "Matches" mode is met by any of his
// names.
bool MatchesSearch(const CacheEntry& entry, std::string_view fileTitle, const SearchCriteria& criteria,
                   const PlayerAliases& aliases = {});

// The files whose summary in the cache (by modification time and path) passes the criteria, in
// the files' order; a file without a summary never matches.
std::vector<std::filesystem::path> MatchingReplays(const GameCache& cache,
                                                   const std::vector<std::filesystem::path>& files,
                                                   const SearchCriteria& criteria, const PlayerAliases& aliases = {});

}  // namespace vantor
