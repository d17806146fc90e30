/*
 * Chooses which tavern each of the chart's twelve boxes shows, fills the boxes with heroes, and
 * scans the game cache for the counts and game rows. The boxes hold hero table indices while the
 * counts are keyed by hero number, so a caller that joins the two has to go through the tables.
 * Both cache scans share one name test, and no state is kept between calls.
 */
#include "app/library/statistics/hero_chart.h"

#include <algorithm>

#include "app/library/statistics/player_aliases.h"
#include "core/text.h"

namespace vantor {

TavernLists BuildTavernLists(const DotaData& data, const DotaCommonData* common) {
  TavernLists lists;
  std::vector<int> used;  // the taverns that hold heroes, ascending
  for (int i = 1; i < data.HeroCount(); ++i) {
    const HeroInfo* hero = data.HeroByIndex(i);
    if (hero && hero->tavern >= 0 && std::find(used.begin(), used.end(), hero->tavern) == used.end())
      used.push_back(hero->tavern);
  }
  // Sorting makes back() the highest tavern in use and gives the boxes their order below. One hero
  // in tavern 17 is enough to switch the whole chart from fixed to assigned boxes.
  std::sort(used.begin(), used.end());
  lists.fixedTaverns = used.empty() || used.back() < kChartTaverns;
  if (lists.fixedTaverns) {
    for (int t = 0; t < kChartTaverns; ++t) lists.tavern[static_cast<size_t>(t)] = t;
  } else {
    lists.tavern.fill(-1);
    int sentinel = 0, scourge = 0;
    for (int t : used) {
      const TavernInfo* info = common ? common->TavernByIndex(t) : nullptr;
      // Without side information the lowest six taverns count as the Sentinel's: with 17-28 in
      // use, 17-22 go to boxes 0-5 and 23-28 to boxes 6-11.
      bool isSentinel = info ? info->side != 0 : sentinel < kChartTaverns / 2;
      int& filled = isSentinel ? sentinel : scourge;
      if (filled == kChartTaverns / 2) continue;
      lists.tavern[static_cast<size_t>((isSentinel ? 0 : kChartTaverns / 2) + filled++)] = t;
    }
  }
  for (int i = 1; i < data.HeroCount(); ++i) {
    const HeroInfo* hero = data.HeroByIndex(i);
    if (!hero) continue;
    auto box = std::find(lists.tavern.begin(), lists.tavern.end(), hero->tavern);
    // Empty boxes hold -1, so a hero with tavern -1 would be found in the first of them if
    // negative taverns were not turned away here.
    if (hero->tavern < 0 || box == lists.tavern.end()) continue;
    auto& list = lists.heroes[static_cast<size_t>(box - lists.tavern.begin())];
    if (list.size() < kChartTavernHeroes) list.push_back(i);
  }
  // The stable sort leaves heroes with equal slots in hero table order.
  for (auto& list : lists.heroes)
    std::stable_sort(list.begin(), list.end(),
                     [&](int a, int b) { return data.HeroByIndex(a)->tavernSlot < data.HeroByIndex(b)->tavernSlot; });
  return lists;
}

namespace {

bool NameMatches(const HeroChartFilter& f, const std::u16string& name) {
  return f.playerName.empty() || EqualsFolded(f.playerName, name);
}

}  // namespace

std::array<int, 256> CountHeroGames(const GameCache& cache, const DotaData& data, const HeroChartFilter& filter) {
  std::array<int, 256> counts{};
  std::array<bool, 128> known{};  // hero numbers are signed bytes: 1-127
  for (int number = 1; number < 128; ++number) known[static_cast<size_t>(number)] = data.HeroByNumber(number);
  for (const CacheEntry& e : cache.entries()) {
    if (!filter.modeText.empty() && !ContainsNoCase(e.mode, filter.modeText)) continue;
    for (int j = 0; j < e.playerCount && j < kCacheMaxPlayers; ++j) {
      const CachePlayer& p = e.players[static_cast<size_t>(j)];
      if (!NameMatches(filter, p.name)) continue;
      // Read as signed, byte values 128-255 turn negative and fail the next test, which also keeps
      // the index within the 128 elements of known.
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
      // One negative (unknown) value leaves the score empty; 7 kills and 3 deaths give "7/3".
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
  // Without a separator end is npos and substr takes the whole text. A leading separator gives an
  // empty name, which as a filter lets every player pass.
  size_t end = ownNames.find_first_of(u",; ");
  return std::u16string(ownNames.substr(0, end));
}

}  // namespace vantor
