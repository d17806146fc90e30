/*
 * Decides which replays pass a search by testing each file's cached summary, so no replay is
 * opened here. MatchingReplays looks up the summary of a file and hands it to MatchesSearch, which
 * rejects at the first criterion that fails. Text criteria go through the TextMatches overloads
 * and the mode through GameModeMatches, which compares two-letter codes as multisets. The
 * functions keep no state between calls.
 */
#include "app/library/search/search_criteria.h"

#include <algorithm>
#include <vector>

#include "core/local_time.h"
#include "core/text.h"

namespace vantor {

namespace {

bool IsLowerLetter(char c) { return c >= 'a' && c <= 'z'; }
bool IsLetter(char c) { return IsLowerLetter(c) || (c >= 'A' && c <= 'Z'); }

// Two-letter codes, lower-cased, from `from` on while the characters pass `accept`.
std::vector<std::string> ModeCodes(std::string_view text, size_t from, bool (*accept)(char)) {
  std::vector<std::string> codes;
  for (size_t i = from; i + 1 < text.size() && accept(text[i]) && accept(text[i + 1]); i += 2)
    codes.push_back({AsciiLower(text[i]), AsciiLower(text[i + 1])});
  return codes;
}

// Every code of `wanted` occurs in `have`, each code of `have` used once.
bool AllFound(const std::vector<std::string>& wanted, std::vector<std::string> have) {
  for (const std::string& code : wanted) {
    auto it = std::find(have.begin(), have.end(), code);
    if (it == have.end()) return false;
    have.erase(it);
  }
  return true;
}

// The result points into `buffer`, so the buffer must outlive it, and two texts in use together
// need two buffers.
std::u16string_view Lower16(std::u16string_view s, std::u16string& buffer) {
  buffer = FoldCase(s);
  return buffer;
}

}  // namespace

SearchCriteria SearchCriteria::Defaults(std::time_t now) {
  SearchCriteria c;
  c.savedFrom = LocalTimeSeconds(1971, 1, 1, 0, 0, 0);
  const std::tm today = LocalCalendar(now);
  // tm_year counts from 1900 and tm_mon from 0, hence the additions.
  c.savedTo = LocalTimeSeconds(today.tm_year + 1900, today.tm_mon + 1, today.tm_mday, 23, 59, 59);
  return c;
}

bool TextMatches(std::u16string_view text, std::u16string_view pattern, TextMatch match) {
  std::u16string a, b;
  std::u16string_view t = Lower16(text, a), p = Lower16(pattern, b);
  switch (match) {
    case TextMatch::kContains:
      return t.find(p) != std::u16string_view::npos;
    case TextMatch::kStartsWith:
      // substr shortens to what the text holds, so a pattern longer than the text compares
      // unequal.
      return t.substr(0, p.size()) == p;
    case TextMatch::kMatches:
      return t == p;
  }
  return false;
}

bool TextMatches(std::string_view text, std::string_view pattern, TextMatch match) {
  switch (match) {
    case TextMatch::kContains:
      return ContainsNoCase(text, pattern);
    case TextMatch::kStartsWith:
      return StartsWithNoCase(text, pattern);
    case TextMatch::kMatches:
      return EqualsNoCase(text, pattern);
  }
  return false;
}

bool GameModeMatches(std::string_view gameMode, std::string_view criterion, ModeMatch match) {
  if (!criterion.empty() && criterion.front() == '-') criterion.remove_prefix(1);
  std::vector<std::string> wanted = ModeCodes(criterion, 0, IsLetter);
  // Must come before the split into codes, which would read "Normal mode" as "or" and "ma", and
  // "-wtf" as "wt".
  if (EqualsNoCase(gameMode, "Normal mode") || EqualsNoCase(gameMode, "-wtf"))
    return match == ModeMatch::kContainedBy || wanted.empty();
  std::vector<std::string> game = ModeCodes(gameMode, 1, IsLowerLetter);
  bool contains = AllFound(wanted, game);
  // The same test with the roles swapped: for game "-apso" and criterion "so", contains is true
  // and containedBy false.
  bool containedBy = AllFound(game, wanted);
  switch (match) {
    case ModeMatch::kContains:
      return contains;
    case ModeMatch::kContainedBy:
      return containedBy;
    case ModeMatch::kMatches:
      return contains && containedBy;
  }
  return false;
}

std::optional<VersionNumber> ParseSearchVersion(std::string_view t, bool withLetter) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (t.size() != 4 && t.size() != 5) return std::nullopt;
  if (t[0] < '1' || t[0] > '9' || t[1] != '.' || !digit(t[2]) || !digit(t[3])) return std::nullopt;
  if (t.size() == 5 && !IsLowerLetter(t[4])) return std::nullopt;
  // A fifth character must be a lower-case letter even without withLetter, but then 'a' replaces
  // it: "6.49b" gives 6, 49 and 'a'.
  char letter = withLetter && t.size() == 5 ? t[4] : 'a';
  return MakeVersion(t[0] - '0', (t[2] - '0') * 10 + (t[3] - '0'), letter);
}

bool MatchesSearch(const CacheEntry& e, std::string_view fileTitle, const SearchCriteria& c,
                   const PlayerAliases& aliases) {
  if (!TextMatches(fileTitle, c.fileName, c.fileNameMatch)) return false;
  if (!TextMatches(e.gameName, c.gameName, c.gameNameMatch)) return false;
  if (!GameModeMatches(e.mode, c.mode, c.modeMatch)) return false;
  if (e.playerCount < c.playersFrom || e.playerCount > c.playersTo) return false;
  if (e.mapVersion < c.mapVersionFrom || e.mapVersion > c.mapVersionTo) return false;
  // Rounding down to a multiple of 26 drops the letter; both bounds are rounded too, so 52 to 77
  // all compare as 52.
  int32_t patch = e.patchVersion - e.patchVersion % 26;
  if (patch < c.patchVersionFrom - c.patchVersionFrom % 26 || patch > c.patchVersionTo - c.patchVersionTo % 26)
    return false;
  if (e.length < c.lengthFrom || e.length > c.lengthTo) return false;
  if (e.fileTime < c.savedFrom || e.fileTime > c.savedTo) return false;
  // playerCount may exceed the rows stored, so the index is capped.
  const int rows = std::min<int>(e.playerCount, kCacheMaxPlayers);
  // Name and hero must fit the same row, but a row is not used up: one player can meet several
  // conditions.
  for (const PlayerCondition& condition : c.players) {
    bool met = false;
    for (int k = 0; k < rows && !met; ++k) {
      const CachePlayer& row = e.players[static_cast<size_t>(k)];
      if (condition.heroNumber != 0 && condition.heroNumber != row.heroNumber) continue;
      met =
          TextMatches(row.name, condition.name, condition.match) ||
          (condition.match == TextMatch::kMatches && !aliases.empty() && aliases.samePerson(row.name, condition.name));
    }
    if (!met) return false;
  }
  return true;
}

std::vector<std::filesystem::path> MatchingReplays(const GameCache& cache,
                                                   const std::vector<std::filesystem::path>& files,
                                                   const SearchCriteria& criteria, const PlayerAliases& aliases) {
  std::vector<std::filesystem::path> found;
  for (const std::filesystem::path& file : files) {
    long index = cache.find(FileModificationTime(file), file.string());
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    if (index >= 0 && MatchesSearch(cache.entry(static_cast<size_t>(index)), file.stem().string(), criteria, aliases))
      found.push_back(file);
  }
  return found;
}

}  // namespace vantor
