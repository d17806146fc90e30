#pragma once
// Heroes and builds from the players' own actions: which hero unit each player controlled, the
// skills he learned, the items he bought, the wards he placed and where he right-clicked early
// in the game; and the step after the action stream that turns all of it into each player's
// hero, skill build, lane, inventory, teams, scores and, when nobody reported one, the winner.
//
// The DotA analysis hooks call these while a replay loads; views and reports call the queries
// (HeroPositionAt, SkillPointsAt, InventoryAt) afterwards. The data tables are those of the
// replay's map version.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "analysis/analysis_options.h"
#include "core/game_time.h"
#include "core/object_id.h"
#include "replay/dota_build_fields.h"
#include "replay/replay.h"

namespace vantor {

class DotaData;

// ---- while the action stream is decoded

// Actions 0x10-0x14: counts the action for the player's current hero, then skill clicks and
// purchases (0x10), ward placements (0x11) and right-click sampling (0x12/0x14 right-clicks).
void OnHeroUnitAction(Replay& replay, ActionParseState& state, const UnitAction& action, const DotaData& data,
                      const AnalysisOptions& options);

// Action 0x19 (new layout): a unit of type `unitType` with handle (object1, object2) became the
// player's selected subgroup; a hero unit becomes his current hero.
void OnHeroSubgroupSelect(Replay& replay, ActionParseState& state, uint8_t playerId, ObjectId unitType,
                          uint32_t object1, uint32_t object2, const DotaData& data, const AnalysisOptions& options);

// The hero record for a selected unit: a record of this type and team without a handle takes
// the handle; a record with this handle answers when its team matches (else -1); otherwise a
// new record is appended. Returns an index into replay.builds.heroes, or -1.
int HeroRecordForUnit(Replay& replay, uint32_t handle1, uint32_t handle2, int32_t team, int32_t heroIndex);

// The hero record for a map hero report: the first unclaimed record of this type and team is
// claimed, else a new claimed one is appended. Returns an index into replay.builds.heroes.
int HeroRecordForReport(Replay& replay, int32_t team, int32_t heroIndex);

// ---- after the action stream

// The last step of every load. `data` is null for a replay that is not DotA: then only the end
// time, the leave times, the saver, the winner of the game record and the races are settled.
void PostProcessDota(Replay& replay, const DotaData* data, const AnalysisOptions& options);

// Resolves a hero's skill clicks into levels: levelCount, skillAtLevel, levelTime and every
// click's assigned level (-1 for a click the game refused or a repeat it ignored). `dotaMinor` is
// the map's minor version (the skill rules changed in 6.54). Level times never go backwards.
// `levelsReached`, when the map reported the hero's level-ups: entry i is the time the hero
// reached level i + 1 (entry 0 the start), and its size the level he reached last; no click is
// then placed at a level the hero had not reached when it was made.
void ResolveSkills(HeroRecord& hero, const DotaData& data, int32_t dotaMinor, GameTime repDelay,
                   std::span<const GameTime> levelsReached = {});

// Resolves again, anchored to the map's level-ups, the hero of every player whose levels the
// map reported (the "Level" stores).
void AnchorSkillBuildsToMapLevels(Replay& replay, const DotaData& data, const AnalysisOptions& options);

// The lowest level index at which the (points + 1)-th point of a skill may be learned, or 32.
int RequiredLevel(int points, int slot, const DotaData& data, int abilityIndex, int32_t dotaMinor);

// The lane of a player from the mean of his early right-clicks outside the bases (1 top, 2
// middle, 3 bottom, 0 unknown; 4 when there was no sample).
int32_t LaneOf(uint32_t sampleCount, float x, float y);
// Whether a spot lies in one of the two bases, whose clicks (the fountain, the shops) say
// nothing of a lane.
bool InABase(float x, float y);

// ---- queries

// The skill points a hero had at a time: levels reached and points per skill slot. Computed only
// for DotA 6.xx (all zero otherwise).
struct SkillPoints {
  int32_t levels = 0;
  std::array<int32_t, 5> perSlot{};
};
SkillPoints SkillPointsAt(const HeroRecord& hero, const DotaData& data, GameTime time, int32_t dotaMajor);

// The six most valuable items the player owned at a time, recipes assembled (item indices, 0 for
// an empty slot). Only for DotA 6.xx; six empty slots otherwise.
std::array<int32_t, kInventorySlots> InventoryAt(const ItemBuild& build, const DotaData& data, GameTime time,
                                                 int32_t dotaMajor);

// The item build as a player reads it: every purchase, with every recipe he could complete made
// (as InventoryAt does at the end of his purchases; a made item carries the time 1 ms after its
// latest part), followed by every entry the assemblies used up, marked; sorted by time, equal
// times keeping that order. For maps other than 6.xx the purchases as they are.
struct BuildEntry {
  int32_t item = 0;
  GameTime time = 0;
  bool consumed = false;  // used up by an assembly
};
std::vector<BuildEntry> AssembledBuild(const ItemBuild& build, const DotaData& data, int32_t dotaMajor);

// Where the player's hero stands at a time and where it is heading. False when the player has
// left, the hero is dead or the player has no movement path.
bool HeroPositionAt(const Replay& replay, uint8_t playerId, GameTime time, float position[2], float target[2]);

// A hero's level as the map reported it when it did (2 or more), else the level count of the
// resolved skill build of the player's hero; and the time the hero reached level levelIndex + 1
// (the map's levelTimes entry, else the build's levelTime entry; 0 out of range).
int32_t HeroLevel(const Replay& replay, const ReplayPlayer& player);
GameTime LevelTimeOf(const Replay& replay, const ReplayPlayer& player, int levelIndex);

// ---- movement helpers shared with the timeline

// Heroes walk 0.5 map units per millisecond.
inline constexpr double kHeroSpeed = 0.5;
// From (fromX, fromY) towards (toX, toY) by `distance`: the target itself when it is nearer.
void MoveTowards(float fromX, float fromY, float toX, float toY, double distance, float& outX, float& outY);
// The fountain where a side's heroes (re)appear: the Scourge's at the upper right.
void FountainOf(bool scourge, float& x, float& y);

}  // namespace vantor
