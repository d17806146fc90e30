#pragma once
// What the DotA map itself reports during a game (its game-cache stores, read by
// analysis/dota_events.cpp): per player the map's statistics, per replay the buildings, the
// draft, the winner and a pending "-switch". Plain fixed-size records: ReplayPlayer must stay
// trivially copyable, and a reused Replay allocates nothing for them.

#include <array>
#include <cstdint>

#include "core/game_time.h"
#include "core/object_id.h"

namespace vantor {

inline constexpr int kBuildingCount = 36;      // see BuildingIndex (analysis/dota_events.h)
inline constexpr int kMaxDraftHeroes = 64;     // hero pool, bans and picks per side
inline constexpr int kMaxLevelTimes = 32;      // levelTimes entries
inline constexpr int kMaxDeathRecords = 128;   // deathTimes / reviveTimes entries
inline constexpr int kFinalInventorySlots = 6;  // a hero carries six items

// One player's figures as the map reports them (ReplayPlayer::mapStats).
struct DotaPlayerStats {
  int32_t kills = 0;
  int32_t deaths = 0;
  int32_t creepKills = 0;
  int32_t creepDenies = 0;
  int32_t assists = 0;
  int32_t gold = 0;
  int32_t neutralKills = 0;
  int32_t level = 1;  // the hero level the map reported last; 1 when it reported none
  // Entry k: the time the hero left level k (entries 1 to level - 1 are meaningful).
  std::array<GameTime, kMaxLevelTimes> levelTimes{};
  int32_t deathCount = 0;
  std::array<GameTime, kMaxDeathRecords> deathTimes{};
  std::array<GameTime, kMaxDeathRecords> reviveTimes{};
  std::array<uint32_t, 256> killsOf{};   // by victim id: heroes of that player this one killed
  std::array<uint32_t, 256> killedBy{};  // by killer id
  ObjectId heroId = 0;  // the hero unit type the map reported for the player (0 none)
  // ReportedFigure bits of the figures reported for this player alone (the hosting platform's
  // end-of-game figures); DotaMapEvents::reportedFigures holds those reported for everyone.
  uint32_t knownFigures = 0;
  // Item indices of the DotA data tables at the end of the game (0 empty slot).
  std::array<int32_t, kFinalInventorySlots> finalInventory{};
};

// The player figures a map may report (bits of DotaMapEvents::reportedFigures). Older maps
// report none of them, some only the hero kills; what was not reported is unknown, not 0.
enum ReportedFigure : uint32_t {
  kFigureKills = 1u << 0,
  kFigureDeaths = 1u << 1,
  kFigureCreepKills = 1u << 2,
  kFigureCreepDenies = 1u << 3,
  kFigureAssists = 1u << 4,
  kFigureGold = 1u << 5,
  kFigureNeutralKills = 1u << 6,
};

// The replay's map reports (Replay::mapEvents). mapEndTime and gameStartTime live in Replay
// itself, as do gameModeFlags / gameModeText and endInventoryFlag (any inventory report).
struct DotaMapEvents {
  bool hasMapStats = false;  // the map sent at least one store
  uint32_t reportedFigures = 0;  // ReportedFigure bits: the figures the map reported for anyone
  // 1 Sentinel, 2 Scourge as the map reported; the post-processing adds guesses as -1 ... -4.
  int32_t mapWinner = 0;
  // By building index: the time the building fell, 0 while standing.
  std::array<GameTime, kBuildingCount> buildingDeathTimes{};
  // The draft: hero indices of the DotA data tables, in order of the reports.
  std::array<int32_t, kMaxDraftHeroes> heroPool{};
  int32_t heroPoolCount = 0;
  std::array<std::array<int32_t, kMaxDraftHeroes>, 2> bans{};  // [0] Sentinel, [1] Scourge
  std::array<int32_t, 2> banCount{};
  std::array<std::array<int32_t, kMaxDraftHeroes>, 2> picks{};
  std::array<int32_t, 2> pickCount{};
  int32_t firstDraftSide = 0;  // 1 or 2: side of the first ban or pick report; 0 none

  // A "-switch" vote in progress (initiator 0: none).
  uint8_t switchInitiator = 0;
  uint8_t switchTarget = 0;
  GameTime switchStartTime = 0;
};

}  // namespace vantor
