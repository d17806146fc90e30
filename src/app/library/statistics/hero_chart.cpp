/*
 * Walks the player rows of the cached games, either to tally how often each hero appears or to
 * list the games of a single hero. Both scans share one name test and read the hero number as a
 * signed byte, so a hero from the tally is found again under the same number. FirstOwnName cuts
 * one name out of a list of names.
 */
#include "app/library/statistics/hero_chart.h"

#include <algorithm>

#include "app/library/statistics/player_aliases.h"
#include "core/text.h"

namespace vantor {

namespace {

bool NameMatches(const HeroChartFilter& f, const std::u16string& name) {
  return f.playerName.empty() || EqualsFolded(f.playerName, name);
}

}  // namespace

std::array<int, 256> CountHeroGames(const GameCache& cache, const DotaData& data, const HeroChartFilter& filter) {
  std::array<int, 256> counts{};
  std::array<bool, 128> known{};  // hero numbers are signed bytes: 1-127
  // Looked up once per number, so the scan below needs only an array read per player row.
  for (int number = 1; number < 128; ++number) known[static_cast<size_t>(number)] = data.HeroByNumber(number);
  for (const CacheEntry& e : cache.entries()) {
    if (!filter.modeText.empty() && !ContainsNoCase(e.mode, filter.modeText)) continue;
    for (int j = 0; j < e.playerCount && j < kCacheMaxPlayers; ++j) {
      const CachePlayer& p = e.players[static_cast<size_t>(j)];
      if (!NameMatches(filter, p.name)) continue;
      // A byte of 200 becomes -56 and is dropped, which also keeps the index into known below 128.
      int number = static_cast<int8_t>(p.heroNumber);
      if (number > 0 && known[static_cast<size_t>(number)]) ++counts[static_cast<size_t>(number)];
    }
  }
  return counts;
}

std::vector<HeroGameRow> HeroGames(const GameCache& cache, int heroNumber, const HeroChartFilter& filter) {
  std::vector<HeroGameRow> rows;
  for (const CacheEntry& e : cache.entries()) {
    for (int j = 0; j < e.playerCount && j < kCacheMaxPlayers; ++j) {
      const CachePlayer& p = e.players[static_cast<size_t>(j)];
      if (!NameMatches(filter, p.name) || static_cast<int8_t>(p.heroNumber) != heroNumber) continue;
      HeroGameRow row;
      row.gameName = e.gameName;
      if (p.stats[0] >= 0 && p.stats[1] >= 0) row.score = std::to_string(p.stats[0]) + "/" + std::to_string(p.stats[1]);
      row.level = p.heroLevel;
      row.gold = p.buildCost;
      row.path = e.path;
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

std::u16string FirstOwnName(std::u16string_view ownNames) {
  // Without a separator the result is npos, and substr then takes the whole text.
  size_t end = ownNames.find_first_of(u",; ");
  return std::u16string(ownNames.substr(0, end));
}

}  // namespace vantor
