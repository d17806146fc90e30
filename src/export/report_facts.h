#pragma once
// Small facts of a loaded DotA game that the chat log, the reports and the template tree all
// read: a player's hero, the two sides' players, the winning side, lane names.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/dota_data.h"
#include "replay/replay.h"

namespace vantor {

// The hero record of the player's hero, or nullptr.
const HeroRecord* PlayerHeroRecord(const Replay& replay, const ReplayPlayer& player);
// The player's hero in the tables, or nullptr (no hero, or the placeholder).
const HeroInfo* PlayerHero(const Replay& replay, const DotaData& data, const ReplayPlayer& player);
// The same for a player id; nullptr for an empty slot.
const HeroInfo* PlayerHeroById(const Replay& replay, const DotaData& data, int playerId);

// The players of a side (0 Sentinel, 1 Scourge) in team order.
std::span<const uint8_t> SidePlayers(const Replay& replay, int side);

// The side the map's winner field names: 1, -1, -3 the Sentinel (0); 2, -2, -4 the Scourge (1);
// -1 for anything else.
int WinnerSide(int mapWinner);

// "None", "Top", "Mid", "Bot", "AFK?" for lanes 0-4; "None" otherwise.
std::string_view LaneName(int lane);

// The time a report shows: less the map's start report when relTime is on.
GameTime ShownTime(const Replay& replay, GameTime time, bool relTime);

}  // namespace vantor

namespace vantor {

// The Warcraft III patch as players write it: 1.26, 1.14b, 1.30.2.
std::string PatchText(const ReplayHeader& header);
// The map file's name without folder and extension, and the folder part as written.
std::string MapTitle(std::string_view mapPath);
std::string MapFolder(std::string_view mapPath);
// "6.84", "6.83c": the DotA version from its three parts.
std::string DotaVersionText(const Replay& replay);
// The version letter: "" for 0, "b" for 1, "c" for 2 ...
std::string DotaLetterText(int32_t letter);
// The observers' names in playerOrder, joined by ", ", when the two sides do not hold every
// player; empty otherwise.
std::string ObserverNames(const Replay& replay);
int ObserverCount(const Replay& replay);
// Up to six items the player owned at the end of the game, most valuable first (indices > 0).
std::vector<int32_t> FinalItems(const Replay& replay, const DotaData& data, const ReplayPlayer& player);
// Actions per minute over the player's stay; 0 when he has none.
uint32_t PlayerApm(const ReplayPlayer& player);

}  // namespace vantor
