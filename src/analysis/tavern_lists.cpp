/*
 * Builds the hero chart in two passes over the hero table. The first collects the distinct taverns
 * in use, from which each box gets its tavern. The second puts hero indices into the box that
 * shows their tavern, and a last step sorts each box by slot.
 */
#include "analysis/tavern_lists.h"

#include <algorithm>

namespace vantor {

TavernLists BuildTavernLists(const DotaData& data, const DotaCommonData* common) {
  TavernLists lists;
  std::vector<int> used;  // the taverns that hold heroes, ascending
  for (int i = 1; i < data.HeroCount(); ++i) {
    const HeroInfo* hero = data.HeroByIndex(i);
    if (hero && hero->tavern >= 0 && std::find(used.begin(), used.end(), hero->tavern) == used.end())
      used.push_back(hero->tavern);
  }
  std::sort(used.begin(), used.end());
  lists.fixedTaverns = used.empty() || used.back() < kChartTaverns;
  if (lists.fixedTaverns) {
    for (int t = 0; t < kChartTaverns; ++t) lists.tavern[static_cast<size_t>(t)] = t;
  } else {
    lists.tavern.fill(-1);
    int sentinel = 0, scourge = 0;
    for (int t : used) {
      const TavernInfo* info = common ? common->TavernByIndex(t) : nullptr;
      // Where the common data does not know a tavern, the first six go to the Sentinel: 17-22 fill
      // boxes 0-5, then 23-28 fill boxes 6-11.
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
    // Empty boxes hold -1, so a hero with tavern -1 would otherwise be found in one.
    if (hero->tavern < 0 || box == lists.tavern.end()) continue;
    auto& list = lists.heroes[static_cast<size_t>(box - lists.tavern.begin())];
    if (list.size() < kChartTavernHeroes) list.push_back(i);
  }
  for (auto& list : lists.heroes)
    std::stable_sort(list.begin(), list.end(),
                     [&](int a, int b) { return data.HeroByIndex(a)->tavernSlot < data.HeroByIndex(b)->tavernSlot; });
  return lists;
}

}  // namespace vantor
