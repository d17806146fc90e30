#pragma once
// The hero chart: how often each hero was played over the game cache, optionally by one player
// and in games whose mode contains a text, shown in the twelve tavern boxes of TavernLists; and
// the games of one hero.

#include <array>
#include <string>
#include <vector>

#include "analysis/dota_data.h"
#include "analysis/tavern_lists.h"
#include "app/library/cache/game_cache.h"

namespace vantor {

struct HeroChartFilter {
  std::u16string playerName;  // empty: any player; else the whole name, ignoring case
  std::string modeText;       // empty: any game; else contained in the game's mode, ignoring case
};

// Games per hero number (0-255): every player row of every entry that passes the filter, whose
// hero number (a signed byte) is above 0 and known to the tables.
std::array<int, 256> CountHeroGames(const GameCache& cache, const DotaData& data, const HeroChartFilter& filter);

struct HeroGameRow {
  std::u16string gameName;
  std::string score;  // "%d/%d" kills and deaths, empty when unknown
  int level = 0;
  int gold = 0;
  std::string path;
};
// The games in which a hero was played (by the filter's player; the mode filter does not apply).
std::vector<HeroGameRow> HeroGames(const GameCache& cache, int heroNumber, const HeroChartFilter& filter);

// The first of the "ownNames" names: up to the first ",", ";" or blank.
std::u16string FirstOwnName(std::u16string_view ownNames);

}  // namespace vantor
