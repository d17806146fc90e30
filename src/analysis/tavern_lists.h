#pragma once
// The hero chart's twelve tavern boxes: which tavern of the DotA tables each box shows, its
// heroes, and the side each box belongs to.

#include <array>
#include <vector>

#include "analysis/dota_common_data.h"
#include "analysis/dota_data.h"
#include "replay/side_and_race_names.h"

namespace vantor {

inline constexpr int kChartTaverns = 12;
inline constexpr int kChartTavernHeroes = 16;

// The chart's twelve boxes, six of the Sentinel (boxes 0-5) and six of the Scourge (6-11). Older
// maps put their heroes into taverns 0-11, box t showing tavern t. Later maps (6.84 uses 17-28)
// use other tavern numbers: then the boxes show the taverns that hold heroes in tavern order, the
// Sentinel's (by the common tables' side) in boxes 0-5 and the Scourge's in 6-11; taverns beyond
// six a side are left out.
struct TavernLists {
  std::array<int, kChartTaverns> tavern{};  // the tavern shown in each box, -1 for an empty box
  // The hero table indices of each box's heroes (at most 16, in hero table order when more),
  // sorted by tavernSlot.
  std::array<std::vector<int>, kChartTaverns> heroes;
  bool fixedTaverns = true;  // box t is tavern t
};
TavernLists BuildTavernLists(const DotaData& data, const DotaCommonData* common = nullptr);

// The side of a box: 0 Sentinel for boxes 0-5, 1 Scourge for 6-11.
inline int TavernBoxSide(int box) { return box < kChartTaverns / 2 ? kSentinelSide : kScourgeSide; }

}  // namespace vantor
