#pragma once
// The names by which every page, report and command shows the two sides of a DotA game and the
// neutral creeps that the map's texts name beside them, the colour and the list bullet that mark
// each, and the icons of the races of other games. The map writes a side into its texts as
// "@s@" (Sentinel), "@u@" (Scourge) or "@n@" (the neutral creeps).

namespace vantor {

// Side numbers as the game report counts them; the neutral creeps appear only in the map's texts.
inline constexpr int kSentinelSide = 0;
inline constexpr int kScourgeSide = 1;
inline constexpr int kNeutralCreepsSide = 2;

struct SideNames {
  const char* name;    // "Sentinel": headings, the winner, the building names
  const char* title;   // "The Sentinel": the map's texts, the lists of players
  const char* bullet;  // the icon before the side's heading in lists of players
  int color;           // the player colour the side is drawn in (12: white)
  char mark;           // the letter of the map's texts: 's' in "@s@"
};

// The names of side 0, 1 or 2 (the neutral creeps); empty names in white for any other number.
const SideNames& SideNamesOf(int side);
// The name and title of side 0 or 1; "" for any other number.
const char* DotaSideName(int side);
const char* DotaSideTitle(int side);

// The side a letter of the map's texts names: 's', 'u', 'n' give 0, 1, 2; -1 any other letter.
int SideOfTextMark(char letter);

// The icon of a race (ReplayPlayer::race or detectedRace): "human", "orc", "nightelf",
// "undead", "random" for 1-5; "Empty" for 0 and numbers outside.
const char* RaceIconName(int race);

}  // namespace vantor
