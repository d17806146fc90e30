#pragma once
// Small helpers the chat log, the fixed reports and the template tree share on top of the game
// report model: the lane words of the reports, times relative to the map's start report, the
// map path's parts, the observers as the reports list them, and the neutralising of forum tags
// in players' texts.

#include <string>
#include <string_view>
#include <vector>

#include "core/colors.h"
#include "export/game_report.h"

namespace vantor {

// "None", "Top", "Mid", "Bot", "AFK?" for lanes 0-4; "None" otherwise.
std::string_view ReportLaneName(int lane);

// A time as the reports show it: less the map's start report when relTime is on.
GameTime ShownTime(const GameReport& game, GameTime time, bool relTime);

// The map file's name without folder and extension, and the folder part as written.
std::string MapTitle(std::string_view mapPath);
std::string MapFolder(std::string_view mapPath);

// The parts of the DotA version: 6, 84, and the letter ("" for none, "b", "c" ...).
int DotaMajor(const GameReport& game);
int DotaMinor(const GameReport& game);
std::string DotaLetter(const GameReport& game);

// The team of a side (0 Sentinel, 1 Scourge), or nullptr in a game without sides.
const TeamReport* SideTeam(const GameReport& game, int side);
// The team a player's kill details (PlayerReport::killMatrix) are against: the Scourge for a
// Sentinel player, the Sentinel for every other; nullptr in a game without sides.
const TeamReport* KillDetailsTeam(const GameReport& game, const PlayerReport& player);
// The player's hero, a hero the tables do not know included ("Unknown hero (H500)"); nullptr
// for none.
const ReportHero* HeroOf(const PlayerReport& player);

// The observers the reports list: only when the two sides do not hold every player; then the
// players of an observer colour (above 11), or also of no slot (withoutSlot), in order.
std::vector<const PlayerReport*> ListedObservers(const GameReport& game, bool withoutSlot);

// Forum tags are written with square brackets; a player's text may not write any. "[" and "]"
// become the full-width brackets U+FF3B and U+FF3D.
std::string NeutraliseBrackets(std::string_view text);

// "#RRGGBB" of a colour.
std::string RgbText(Color color);

}  // namespace vantor
