#pragma once
// The hero chart: how often each hero was played over the game cache, optionally by one player
// and in games whose mode contains a text; twelve tavern boxes (six of the Sentinel, six of the
// Scourge) with their heroes; and the games of one hero.

#include <array>
#include <string>
#include <vector>

#include "analysis/dota_common_data.h"
#include "analysis/dota_data.h"
#include "app/library/cache/game_cache.h"

namespace vantor {

inline constexpr int kChartTaverns = 12;
inline constexpr int kChartTavernHeroes = 16;

// The chart's twelve boxes. Older maps put their heroes into taverns 0-11, box t showing tavern t.
// Later maps (6.84 uses 17-28) use other tavern numbers: then the boxes show the taverns that hold
// heroes in tavern order, the Sentinel's (by the common tables' side) in boxes 0-5 and the
// Scourge's in 6-11; taverns beyond six a side are left out.
struct TavernLists {
  std::array<int, kChartTaverns> tavern{};  // the tavern shown in each box, -1 for an empty box
  // The hero table indices of each box's heroes (at most 16, in hero table order when more),
  // sorted by tavernSlot.
  std::array<std::vector<int>, kChartTaverns> heroes;
  bool fixedTaverns = true;  // box t is tavern t
};
TavernLists BuildTavernLists(const DotaData& data, const DotaCommonData* common = nullptr);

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
