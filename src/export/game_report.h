#pragma once
// The facts a person reads about one game, worked out once from a loaded Replay: the game
// record, the winner, the two DotA sides with their totals, every player with each figure the
// analysis derives for him, the draft, the buildings that fell and the timelines. The command
// line, the templates, the fixed reports and the desktop views all print this model; none of
// them derives a figure of its own.
//
// Conventions:
// - Times are GameTime (milliseconds of game time, never made relative); front ends format them.
// - A figure the game did not tell is std::optional without a value ("unknown"), never 0: the
//   DotA map reports kills, deaths, assists, creep figures and gold only in some versions.
// - DotA names come from the data tables the replay was loaded with (Replay::dotaData). Index
//   fields keep the table index for front ends that look up icons.
// - Players are referred to by player id (ReplayPlayer::id); GameReport::player finds one.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/action_stats.h"
#include "analysis/timelines.h"
#include "core/game_time.h"
#include "core/version_number.h"
#include "export/game_winner.h"
#include "export/ward_purchases.h"
#include "replay/replay.h"

namespace vantor {

// ---- names of the game record's codes (English, as the program shows them)

const char* SpeedName(int speed);            // "Slow", "Normal", "Fast"
const char* VisibilityName(int visibility);  // "Hide terrain", "Map explored", ...
const char* ObserversName(int observers);    // "No observers", ..., "Referees"
const char* ColorName(int color);            // "red", "blue", ...; "observer" from 24 on
const char* RaceName(int race);              // "", "Human", "Orc", "Night Elf", "Undead", "Random"
const char* AiName(int level);               // "Easy", "Normal", "Insane"
const char* ChatModeName(int mode);          // "All", "Allies", "Observers", "Private"
const char* LaneName(int lane);              // "unknown", "top", "middle", "bottom", "none"

// The game patch as players know it: 1.26, 1.14b, 1.30.2.
std::string PatchText(const ReplayHeader& header);

// System messages mark player names as "@id@name"; shown, the marks go.
std::string StripMarkup(std::string_view text);

// ---- players

// A player's time in the game: his leave time, or the end of the replay for one still there.
GameTime TimeInGame(const Replay& replay, const ReplayPlayer& player);
// Actions per minute over his time in the game; nothing for a stay of no length.
std::optional<uint32_t> PlayerApm(const Replay& replay, const ReplayPlayer& player);
// Shown among the players: a slot of colour 0-11, or (in files without a slot table) actions.
bool IsPlaying(const ReplayPlayer& player);

struct ReportHero {
  int32_t index = 0;  // DotaData hero index
  std::string name, properName, shortName;
  int32_t heroNumber = 0;
  std::string icon;  // the button image's name
};

struct ReportItem {
  int32_t index = 0;  // DotaData item index
  std::string name;   // empty when the index is outside the tables
  int32_t cost = 0;
  GameTime time = 0;  // purchase time (0 for inventory entries)
  std::string icon;   // the button image's name (the scroll's for an index outside the tables)
  bool assembled = false;  // made by a recipe
  bool consumed = false;   // in assembledItems: used up by an assembly
};

struct ReportSkill {
  int32_t level = 0;         // hero level 1, 2, ...
  int32_t abilityIndex = 0;  // 0: a level with no known skill
  std::optional<std::string> name;
  int32_t slot = -1;  // skill slot 0-4, -1 unknown
  GameTime time = 0;
  std::string icon;   // empty for an unknown skill
  std::string id;     // the skill's object id as the click named it ("A0SK"); empty for an empty level
  int32_t skillLevel = 0;  // the skill's own level after this point (1-4, ultimates 1-3, ...); 0 none
  std::string rejection;   // rejectedSkills: why the click is in no build (SkillRejectionText)
};

// Why a learn click is in no build, as a reader reads it.
const char* SkillRejectionText(SkillRejection reason);

// The name shown for a hero the tables do not know: "Unknown hero (H500)".
std::string UnknownHeroName(ObjectId unitType);

// One entry of a player's kill matrix: what he did to one player of the other side.
struct ReportKillEntry {
  uint8_t playerId = 0;
  uint32_t kills = 0;   // heroes of that player this one killed
  uint32_t deaths = 0;  // times that player killed this one's hero
};

struct ReportWard {
  GameTime time = 0;
  float x = 0, y = 0;
};

struct PlayerReport {
  // The game record.
  uint8_t id = 0;
  std::string name;
  bool isHost = false;
  bool isComputer = false;
  bool isObserver = false;
  bool isPlaying = false;  // IsPlaying
  uint8_t slotStatus = 0;
  int team = 0;
  int color = 0;
  int race = 0;
  int detectedRace = 0;
  int aiLevel = 0;
  int handicap = 0;

  // The action stream.
  uint32_t actionCount = 0;
  std::optional<uint32_t> apm;
  bool hasLeft = false;
  GameTime leaveTime = kNeverTime;  // meaningful when hasLeft
  uint32_t leaveReason = 0;
  uint32_t leaveResult = 0;
  GameTime timeInGame = 0;
  // The ten categories of ActionCategoryName, in that order.
  std::array<uint32_t, kActionCategoryCount> actionCategories{};
  // Uses of the group hotkeys by group number (0-9 shown as "1"-"10"; 16 as the game keeps).
  std::array<uint32_t, 16> groupAssigns{};
  std::array<uint32_t, 16> groupSelects{};
  std::optional<ApmGraph> apmSeries;  // for GameReportOptions::apmSeriesWidth
  IdlePeriod longestIdle;

  // DotA (empty for other games and for observers).
  int side = -1;  // 0 Sentinel, 1 Scourge, -1 none
  std::optional<ReportHero> hero;
  int32_t level = 0;
  std::optional<int32_t> kills, deaths, assists, creepKills, creepDenies, neutralKills, gold;
  uint32_t buildCost = 0;
  int32_t lane = 0;  // LaneName
  // Six slots at the end of the game; nothing for an empty slot.
  std::array<std::optional<ReportItem>, kFinalInventorySlots> finalInventory{};
  std::vector<ReportSkill> skills;   // the resolved skill build, one entry per hero level
  // The player's learn clicks in no build, in click order, each with its reason: clicks the game
  // cannot have accepted (an ultimate before its level, a point above a skill's level, a repeat
  // with no point left), clicks with no hero of his selected, on another player's hero, or on a
  // skill his hero cannot learn; their level is 0.
  std::vector<ReportSkill> rejectedSkills;
  std::vector<ReportItem> items;     // the purchases in order
  // The purchases with every recipe he could complete made, and the parts used up (consumed),
  // in time order (AssembledBuild).
  std::vector<ReportItem> assembledItems;
  // The items he owned at the end as his purchases tell (InventoryAt): up to six, most valuable
  // first, recipes assembled. Empty for maps other than 6.xx.
  std::vector<ReportItem> endItems;
  std::vector<GameTime> levelTimes;  // entry k: the time the hero reached level k + 1 (LevelTimeOf)
  std::vector<GameTime> deathTimes;
  std::vector<GameTime> reviveTimes;        // one per death
  std::vector<ReportKillEntry> killMatrix;  // the other side's players in team order
  std::vector<ReportWard> wards;
  WardPurchases wardPurchases;  // the ward sets in his item build, with their gold
  std::vector<ExperiencePoint> experience;  // ExperienceTimeline
  GoldLine goldLine;                        // GoldTimeline
};

// ---- teams, draft, buildings

struct TeamReport {
  int side = 0;                         // 0 Sentinel, 1 Scourge
  std::string name;                     // DotaSideTitle: "The Sentinel", "The Scourge"
  std::vector<uint8_t> playerIds;       // in team order (by colour)
  uint8_t captain = 0;                  // the player of the side's lowest colour, 0 none
  // Hero kills: the other side's deaths; unknown unless every death of the other side is known.
  std::optional<int32_t> score;
  int64_t gold = 0;                     // sum of the players' build costs (purchases plus unspent gold)
  int64_t experience = 0;               // sum of the experience of the players' hero levels
  std::vector<GoldPoint> goldTimeline;  // TeamGoldTotal
};

struct DraftEntry {
  int side = 0;  // 0 Sentinel, 1 Scourge
  ReportHero hero;
};

struct DraftReport {
  std::vector<ReportHero> pool;
  std::vector<DraftEntry> bans;       // in the order they were made (first side first, alternating)
  std::vector<DraftEntry> picks;      // in pick order (1, then two at a time)
  int firstSide = -1;                 // 0 Sentinel, 1 Scourge, -1 no draft
  std::array<uint8_t, 2> captains{};  // player ids, 0 none

  bool empty() const { return pool.empty() && bans.empty() && picks.empty(); }
};

// One line of the message list as a person reads it.
struct ReportMessage {
  GameTime time = 0;
  uint8_t playerId = 0;
  int32_t mode = 0;       // ChatMode
  int32_t eventType = 0;  // for system messages
  std::string text;       // chat as written; system messages with the name marks stripped
  float x = 0, y = 0;     // the spot of a ping
};

// A system message of the DotA map rendered as plain text (RenderEventText).
struct ReportEvent {
  GameTime time = 0;
  int32_t type = 0;  // DotaEventType
  uint8_t playerId = 0;
  std::string text;
};

struct BuildingKill {
  int index = 0;     // BuildingIndex
  int side = 0;      // the side that lost it: 0 Sentinel, 1 Scourge
  std::string name;  // "Sentinel top level 1 tower", "Scourge bottom melee barracks", "Scourge Frozen Throne"
  GameTime time = 0;
};

// ---- the game

struct GameReport {
  // File and game record.
  std::string file;
  std::string fileDateTime;  // the file's time, "%d/%m/%Y %H:%M" in local time
  int64_t fileTime = 0;      // seconds since the epoch
  std::string gameName;
  std::string mapPath;
  std::string hostName;
  std::string patch;  // PatchText
  ReplayHeader header;
  GameTime length = 0;    // Replay::endTime
  std::string saverName;  // empty when unknown
  uint8_t saverId = 0;
  int winnerTeam = -1;  // ResolveWinner
  WinnerSource winnerSource = WinnerSource::kNone;
  std::vector<std::string> winnerNames;  // the winning team's players

  // The game's settings (SpeedName, VisibilityName, ObserversName).
  int speed = 0;
  int visibility = 0;
  int observers = 0;
  bool teamsTogether = false;
  bool fixedTeams = false;
  bool fullSharedControl = false;
  bool randomHero = false;
  bool randomRaces = false;

  // Messages.
  int chatLines = 0, pings = 0, systemMessages = 0, mapCommands = 0;
  std::vector<ReportMessage> messages;  // every message in order (empty after a quick load)
  std::vector<ReportEvent> events;      // DotA: the system messages rendered, in order

  // DotA.
  bool isDota = false;
  VersionNumber dotaVersion = 0;
  std::string dotaVersionText;            // FormatVersion
  // Where the version came from ("mapPath", "content", "override": DotaVersionSourceName) and
  // how well its tables fit: with tables, the share of the game's learn and buy clicks they know
  // (ReplayBuildFields::tableClicks); for a game recognised by its content but read without tables, the share of
  // the ids of its first minutes that the closest version knows.
  DotaVersionSource dotaVersionSource = DotaVersionSource::kNone;
  int dotaIdsKnown = 0;
  int dotaIdsSeen = 0;
  std::optional<double> dotaVersionFit;
  std::string dotaVersionGrounds;  // one line for a person: "map path", "content: ...", "override"
  std::string gameMode;                   // Replay::gameModeText
  bool skillMixing = false;               // heroes learned other heroes' skills (a skill-mixing mode)
  int32_t mapWinner = 0;                  // as the analysis left it: 1/2 reported, -1..-4 guessed
  std::optional<GameTime> gameStartTime;  // the map's start report
  GameTime creepSpawnTime = 0;
  std::optional<GameTime> mapEndTime;  // the map's winner report
  // The map (or the hosting platform) reported kills, deaths, creep figures or gold.
  bool statsFromMap = false;
  bool inventoryFromMap = false;       // the final inventory was reported; else estimated from the purchases
  std::vector<TeamReport> teams;       // Sentinel, Scourge (DotA only)
  DraftReport draft;
  std::vector<BuildingKill> buildingKills;  // in the order they fell

  std::vector<PlayerReport> players;  // every listed player in order of appearance

  const PlayerReport* player(uint8_t id) const;
};

struct GameReportOptions {
  std::string file;        // the path shown for the game
  bool smoothGold = true;  // the setting "smoothGold"
  int apmSeriesWidth = 0;  // the APM graph's width in pixels; 0 makes no series
};

// The name of a version source in the JSON output: "mapPath", "content", "override"; "" for none.
std::string_view DotaVersionSourceName(DotaVersionSource source);

// Builds the model of a loaded replay. DotA figures use the replay's own data tables.
GameReport BuildGameReport(const Replay& replay, const GameReportOptions& options = {});

}  // namespace vantor
