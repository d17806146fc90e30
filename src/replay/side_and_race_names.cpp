/*
 * Fixed tables turn side numbers, text letters and race numbers into names, icons and back; what a
 * table does not hold gives empty names, -1 or "Empty".
 */
#include "replay/side_and_race_names.h"

namespace vantor {

namespace {

// Indexed by side number, so the rows must keep the order of kSentinelSide, kScourgeSide and
// kNeutralCreepsSide.
constexpr SideNames kSides[] = {
    {"Sentinel", "The Sentinel", "RedBullet", 0, 's'},
    {"Scourge", "The Scourge", "GreenBullet", 6, 'u'},
    {"Neutral Creeps", "Neutral Creeps", "random", 12, 'n'},
};
constexpr SideNames kNoSide = {"", "", "Empty", 12, '\0'};

constexpr const char* kRaceIcons[] = {"Empty", "human", "orc", "nightelf", "undead", "random"};

bool IsGameSide(int side) { return side == kSentinelSide || side == kScourgeSide; }

}  // namespace

const SideNames& SideNamesOf(int side) { return side >= 0 && side < 3 ? kSides[side] : kNoSide; }
// Side 2 has a row in kSides but gives "" here, unlike in SideNamesOf.
const char* DotaSideName(int side) { return IsGameSide(side) ? kSides[side].name : ""; }
const char* DotaSideTitle(int side) { return IsGameSide(side) ? kSides[side].title : ""; }

int SideOfTextMark(char letter) {
  for (int side = 0; side < 3; ++side)
    if (letter != '\0' && kSides[side].mark == letter) return side;
  return -1;
}

const char* RaceIconName(int race) { return race >= 0 && race < 6 ? kRaceIcons[race] : kRaceIcons[0]; }

}  // namespace vantor
