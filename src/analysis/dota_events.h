#pragma once
// The DotA map's own reports. The map stores integers in a game cache whenever something happens
// (a hero dies, a tower falls, a rune is bottled, the draft goes on, the game ends), and every
// store reaches the replay as action 0x6B with a mission key, a key and a value. This module
// turns them into the replay's figures (ReplayPlayer::mapStats, Replay::mapEvents) and into
// system messages whose texts carry the event markup below. It also runs the "-switch" vote by
// which two players exchange sides.
//
// Event markup: "@" opens an item.
//   "@s@" "@u@" "@n@"      the Sentinel, the Scourge, neutral creeps
//   "@r" digit "@"          rune: 1 Haste, 2 Regeneration, 3 Double Damage, 4 Illusion, 5 Invisibility
//   "@m" digit "@"          killing spree: 3-9 kills without dying, 0 for ten or more
//   "@k" digit "@"          multi-kill: 2-5 (5 for five or more)
//   "@" id "@" name         a player (shown in his current colour)
//   "@" id "|" colour "@" name   a player with the colour he had at the time (0: no colour)
// A player item's name runs to the next space, tab or "/"; what follows is plain text.
//
// Slot numbers in the map's keys and values are slot colours: 0 the Sentinel's own computer
// side, 1-5 Sentinel players, 6 the Scourge's side, 7-11 Scourge players, 12 and above neutral.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/analysis_options.h"
#include "core/game_time.h"

namespace vantor {

class DotaData;
class Replay;
struct ReplayPlayer;
struct ActionParseState;

// Event types of the map's system messages (ChatMessage::eventType; 0-3 come from the reader).
enum DotaEventType : int32_t {
  kEventSwitch = 0,
  kEventHeroKill = 4,
  kEventTower = 5,
  kEventBarracks = 6,
  kEventCourier = 7,
  kEventTreeThrone = 8,
  kEventRoshan = 9,
  kEventAegis = 10,
  kEventMode = 11,
  kEventRune = 12,
  kEventBan = 13,
  kEventPick = 13,
  kEventMultiKill = 14,
  kEventSpree = 15,
};

// Building kinds and sides of BuildingIndex.
enum BuildingKind : int { kBuildingTower = 0, kBuildingMelee = 1, kBuildingRanged = 2, kBuildingMain = 3 };

// The fixed index (0-35) of a building: side 0 Sentinel / 1 Scourge; kind as above; lane 0 top,
// 1 middle, 2 bottom; level 1-4 for towers (level-4 towers are the two beside the main building,
// in the order they fall). -1 for any other combination. The lane does not matter for the main
// building nor for level-4 towers, the level only for towers.
int BuildingIndex(int side, int kind, int lane, int level);

// What the kill texts need to remember between a hero kill and its assists (one load).
struct DotaEventState {
  bool haveKill = false;
  uint8_t lastVictim = 0;
  uint8_t lastKiller = 0;
  GameTime lastKillTime = 0;
  size_t killMessageIndex = 0;  // the kill's message in Replay::messages
  bool firstAssist = false;
  // The platform's figure names by mission letter 'a'-'z': a ReportedFigure bit, 0 unnamed.
  std::array<uint32_t, 26> platformFigures{};
};

// Everything one store or command needs.
struct DotaEventContext {
  Replay& replay;
  ActionParseState& parse;  // clock, quick flag, slot colours, kill and rune bookkeeping
  DotaEventState& events;
  const DotaData& data;
  const AnalysisOptions& options;
};

// Action 0x6B. The value is the store's 32-bit integer read as signed.
void HandleSyncStoredInteger(DotaEventContext& context, std::string_view mission, std::string_view key, int32_t value);

// Action 0x70: a store of the map recorded without its value. Only the hero-kill reports
// ("Hero" + the victim's slot in mission "Data") say something then: the victim died at that
// moment, by whom is not known.
void HandleSyncStoredText(DotaEventContext& context, std::string_view mission, std::string_view key);

// Hosting platforms keep game caches of their own beside the map's. Cache "meta" names the
// figures at the start of the game (mission "a" to "f", key the figure's name: "Kills",
// "Deaths", "Assists", "CreepKills", "CreepDenies", "Neutrals"); cache "d" holds each player's
// figures at the end (mission the figure's letter, key the player's index 0-9, the value). Index
// i is the player of slot colour i + 1 below 5, else i + 2.
bool IsPlatformCache(std::string_view cache);
void HandlePlatformStore(DotaEventContext& context, std::string_view cache, std::string_view mission,
                         std::string_view key, int32_t value);

// Whether a figure (a ReportedFigure bit) of the player is known now: reported for everyone by
// the map, or for him by the platform.
bool FigureKnown(const Replay& replay, const ReplayPlayer& player, uint32_t figure);

// Every map command (action 0x60): the "-switch" vote, when the mode has "so" and nobody observes.
void HandleSwitchCommand(DotaEventContext& context, uint8_t playerId, std::string_view text);

// A player's name as messages show it: from DotA 6.54 on "name (kills-deaths)" when both figures
// are known at that moment (FigureKnown), else the name.
// The buffer form writes at most `capacity` bytes (no terminator) and returns the length.
size_t DisplayName(const Replay& replay, uint8_t playerId, char* out, size_t capacity);
std::string DisplayName(const Replay& replay, uint8_t playerId);

// The player of the lowest colour of a side (1 Sentinel: colours 1-5, 2 Scourge: 7-11), or 0.
uint8_t SideCaptain(const Replay& replay, int side);

// The player id that sat in a slot colour at the start (0 for none or out of range).
uint8_t PlayerOfSlot(const ActionParseState& parse, int64_t slotColor);

// The event markup of a system message as plain text: player items become the player's name,
// sides their titles ("The Sentinel", "Neutral Creeps"), runes their names, sprees and
// multi-kills their words ("is on a killing spree!", "Double Kill!"). Unknown or broken items
// are kept as written.
std::string RenderEventText(const Replay& replay, std::string_view markup);

}  // namespace vantor
