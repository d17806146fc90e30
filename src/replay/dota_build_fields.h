#pragma once
// What the analysis derives from the players' own actions in a DotA game: the hero units seen,
// their skill clicks and resolved skill builds, item purchases, wards, right-click samples, lanes,
// the movement paths, teams, scores and the winner guesses. The replay keeps one
// ReplayBuildFields, every player one PlayerBuildFields; both are cleared with the replay.

#include <array>
#include <cstdint>
#include <vector>

#include "core/game_time.h"

namespace vantor {

struct ActionRecord;

inline constexpr int kMaxHeroLevels = 32;         // entries of skillAtLevel / levelTime
inline constexpr int kMaxResolvedLevels = 25;     // the highest hero level
inline constexpr int kSkillClickCapacity = 64;    // entries of skillClicks
inline constexpr int kMaxStoredSkillClicks = 51;  // clicks stored per hero
inline constexpr int kMaxPurchases = 256;         // purchases of an item build
inline constexpr int kInventorySlots = 6;
inline constexpr int kMaxSidePlayers = 8;
inline constexpr int kMovementPathLists = 32;  // one per orderIndex, as the action history

// One learn-skill click on a hero.
struct SkillClick {
  int32_t ability = 0;  // DotaData ability index; 0 for an ability the tables do not know
  int32_t slot = 0;     // skill slot 0-4; -1 unknown
  GameTime time = 0;
  int32_t level = -1;   // assigned level index after resolution; -1 dropped or not placed
  uint32_t id = 0;      // the ability's object id as the click named it
  uint8_t playerId = 0; // the player who clicked
};

// Why a learn click is in no build.
enum class SkillRejection : uint8_t {
  kRefused = 0,      // the game cannot have accepted it: above the skill's level, or no point left
  kNoHero = 1,       // the player had no hero selected
  kNotOwnHero = 2,   // the selected hero is not the player's own
  kNotHeroSkill = 3,  // the selected hero cannot learn that skill
};

// A learn click that went into no build, with its reason.
struct RejectedSkillClick {
  uint8_t playerId = 0;
  int32_t ability = 0;  // DotaData ability index; 0 unknown
  uint32_t id = 0;      // the ability's object id
  GameTime time = 0;
  SkillRejection reason = SkillRejection::kRefused;
};

// One hero unit seen in the replay.
struct HeroRecord {
  int32_t heroType = 0;                 // DotaData hero index; 0 for a hero the tables do not know
  uint32_t unitType = 0;                // the unit's object id as selected (0 before a selection)
  uint32_t unitHandle[2] = {0, 0};      // in-game object handle; 0, 0 until a selection names it
  int32_t levelCount = 0;               // levels of the resolved skill build
  std::array<int32_t, kMaxHeroLevels> skillAtLevel{};  // ability index per level index (0: none)
  std::array<GameTime, kMaxHeroLevels> levelTime{};
  std::array<SkillClick, kSkillClickCapacity> skillClicks{};
  int32_t skillClickCount = 0;
  int32_t team = 0;                     // team of the players who control it
  bool claimed = false;                 // taken by a map hero report
  std::array<uint32_t, 16> actionCounts{};  // actions while it was current, by orderIndex
};

struct ItemPurchase {
  int32_t item = 0;  // DotaData item index
  GameTime time = 0;
};

// A player's purchases in order. Purchases beyond the capacity are not stored.
struct ItemBuild {
  std::array<ItemPurchase, kMaxPurchases> purchases{};
  int32_t count = 0;
};

// Per player.
struct PlayerBuildFields {
  int32_t currentHero = -1;  // index into ReplayBuildFields::heroes while actions are decoded
  int32_t mapHero = -1;      // after post-processing: the player's hero (-1 none)
  ItemBuild itemBuild;
  int32_t wards = 0;         // ward charges the player is believed to carry
  uint32_t rightClickCount = 0;
  float rightClickX = 0, rightClickY = 0;  // running means of the sampled right-clicks
  GameTime heroSince = -1;   // when the player first selected a hero-class unit; -1 not yet
  int32_t lane = 0;          // 0 unknown, 1 top, 2 middle, 3 bottom, 4 no sample
  uint32_t buildCost = 0;    // all purchases plus the unspent gold
  uint32_t otherActions = 0; // counted actions of no other category
};

enum Lane : int32_t { kLaneUnknown = 0, kLaneTop = 1, kLaneMiddle = 2, kLaneBottom = 3, kLaneNoSample = 4 };

// Winner guesses (stored in the map's winner field as negative values).
enum WinnerGuess : int32_t {
  kSentinelByChat = -1,
  kScourgeByChat = -2,
  kSentinelByPosition = -3,
  kScourgeByPosition = -4,
};

// Per replay.
struct ReplayBuildFields {
  std::vector<HeroRecord> heroes;  // in order of creation
  std::array<uint8_t, kMaxSidePlayers> sentinelPlayers{};  // player ids sorted by colour
  std::array<uint8_t, kMaxSidePlayers> scourgePlayers{};
  int32_t sentinelCount = 0;
  int32_t scourgeCount = 0;
  int32_t sentinelScore = 0;  // deaths of the Scourge players
  int32_t scourgeScore = 0;   // deaths of the Sentinel players
  // Whether every death the score adds up is known (see FigureKnown); an unknown score is no score.
  bool sentinelScoreKnown = false;
  bool scourgeScoreKnown = false;
  int32_t sentinelFF = 0;
  int32_t scourgeFF = 0;
  int32_t ggCount = 0;
  std::array<std::vector<ActionRecord>, kMovementPathLists> paths;  // movement paths by orderIndex
  uint8_t winnerPlayer = 0;  // non-DotA games: the one player of the winning team
  // Learn clicks in no player's build (one hero's clicks the game refused are listed too,
  // after the post-processing), in click order per player.
  std::vector<RejectedSkillClick> rejectedSkills;
  // Heroes learned skills of other heroes: a skill-mixing mode (from the mode command or the
  // learned skills).
  bool skillMixing = false;
  // How well the version's tables explain the game: the players' learn and buy clicks of the
  // whole game, and those the tables know (an item they list, a skill the clicking player's hero
  // may learn in the game's mode). Zero without tables.
  int32_t tableClicks = 0;
  int32_t tableClicksKnown = 0;

  // Empties everything, keeping the lists' capacity.
  void clear();
};

}  // namespace vantor
