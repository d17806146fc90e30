#pragma once
// The records a replay is read into: players, chat and system messages, action history, wards.

#include <array>
#include <cstdint>

#include "core/game_time.h"
#include "core/object_id.h"
#include "replay/dota_event_fields.h"
#include "replay/dota_build_fields.h"
#include "replay/fixed_text.h"

namespace vantor {

inline constexpr int kMaxPlayerIds = 256;     // player records, addressed by player id
inline constexpr int kMaxOrderedPlayers = 16;  // entries of playerOrder
inline constexpr int kActionHistoryLists = 32; // action-history lists, by orderIndex
inline constexpr GameTime kNeverTime = 0x7FFFFFFF;  // "not yet": leave time, map end time

// Message modes (ChatMessage::mode).
// Where a DotA game's map version came from: the map path names it, the game's content (a
// renamed map) or the user gave it.
enum class DotaVersionSource : uint8_t { kNone = 0, kMapPath, kContent, kOverride };

enum ChatMode : int32_t {
  kChatAll = 0,
  kChatAllies = 1,
  kChatObservers = 2,
  kChatPrivate = 3,
  kChatCommand = 124,  // a command a player typed for the map (action 0x60)
  kChatPing = 126,     // a minimap ping; x and y hold the spot
  kChatSystem = 127,   // a system message with event markup
};

// Event types of system messages made while reading the action stream.
enum SystemMessageType : int32_t {
  kMessageCheatOrResources = 0,  // cheats, resource transfers
  kMessageLeave = 1,
  kMessagePauseSave = 2,  // pause, resume, save
  kMessageControl = 3,    // control sharing
};

// Race numbers kept in slots and learned from workers.
enum Race : uint8_t { kRaceNone = 0, kRaceHuman = 1, kRaceOrc = 2, kRaceNightElf = 3, kRaceUndead = 4, kRaceRandom = 5 };

// Race flags of a slot record (0x01 Human ... 0x20 Random, 0x40 = chosen by the player) to a race.
uint8_t RaceFromFlags(uint32_t flags);
// The worker units "hpea", "opeo", "ewsp", "uaco" give races 1-4; anything else 0.
uint8_t RaceFromUnit(ObjectId unit);

// Kinds of ActionRecord.
enum ActionKind : int32_t {
  kActionRightClick = 0,
  kActionSelect = 1,
  kActionGroupSelect = 2,
  kActionGroupAssign = 3,
  kActionAbility = 4,       // ability with a target position (order id above 0xD0019)
  kActionBasicCommand = 5,  // basic command with a target position (order id up to 0xD0019)
  kActionSubgroup = 6,
  kActionGiveItem = 7,
  kActionEsc = 8,
};

inline constexpr uint32_t kOrderRightClick = 0x000D0003;     // "smart"
inline constexpr uint32_t kOrderLastBasicCommand = 0x000D0019;

// One entry of a player's action history.
struct ActionRecord {
  int32_t kind = 0;
  float x = 0, y = 0;  // target position; 0 when the kind has none
  uint32_t orderId = 0;
  float heroX = 0, heroY = 0;  // interpolated hero position (filled by the analysis)
  GameTime time = 0;
  GameTime duration = 0;  // filled by the analysis
};

// One entry of the message list: a chat line, a map command, a ping or a system message.
struct ChatMessage {
  uint8_t playerId = 0;
  int32_t mode = 0;       // ChatMode; stored chat modes above 3 are cut to 3
  int32_t eventType = 0;  // for kChatSystem
  FixedText<1024> text;   // UTF-8; for system messages with event markup
  FixedText16<1024> textWide;
  float x = 0, y = 0;  // the spot of a ping
  GameTime time = 0;
  int32_t sequence = -1;    // number of the chat line from 0; -1 when not a chat line
  int32_t eventIndex = -1;  // set by the analysis for kill messages

  bool isChatLine() const { return sequence >= 0; }
};

// A ward placed on the map (filled by the analysis).
struct WardRecord {
  float x = 0, y = 0;
  uint8_t playerId = 0;
  GameTime time = 0;
};

// One player: the slot and the name from the game record, the counters from the action stream.
// Every one of the 256 records exists; `id` 0 marks a record that no player uses.
struct ReplayPlayer {
  uint8_t id = 0;
  bool isHost = false;
  FixedText<256> name;     // UTF-8, carriage returns removed; "Player %d" when empty; computer names
  FixedText<256> rawName;  // as stored
  FixedText16<256> nameWide;
  uint32_t runtime = 0;  // first value of an 8-byte additional-data block
  uint32_t detectedRace = 0;

  // The slot (copied only from an occupied slot).
  uint8_t slotStatus = 0;  // 0 empty, 1 closed, 2 occupied
  bool isComputer = false;
  uint8_t team = 0;
  uint8_t color = 0;  // 0-11 playing colours, 12 and above observers
  uint8_t race = 0;
  uint8_t aiLevel = 0;  // 0 Easy, 1 Normal, 2 Insane
  uint8_t handicap = 0;
  uint8_t slotColor = 0;  // the colour as the slot table gave it; never changed later

  int32_t orderIndex = 0;  // position in playerOrder
  GameTime leaveTime = kNeverTime;

  // Counters of the action stream.
  uint32_t actionCount = 0;
  uint32_t rightClicks = 0;
  uint32_t selects = 0;
  uint32_t groupSelects = 0;
  uint32_t groupAssigns = 0;
  uint32_t abilityUses = 0;
  uint32_t basicCommands = 0;
  uint32_t subgroupSelects = 0;
  uint32_t itemGives = 0;
  uint32_t escPresses = 0;
  std::array<uint32_t, 16> groupAssignCounts{};
  std::array<uint32_t, 16> groupSelectCounts{};
  bool saidFF = false;
  bool saidGG = false;
  // Where the player's last right-click with a target position went (kept by quick loads too,
  // which record no action history: the winner guess reads it).
  bool hasLastRightClick = false;
  float lastRightClickX = 0, lastRightClickY = 0;
  std::array<bool, 16> sharedControl{};  // by the other player's slot colour
  uint32_t leaveReason = 0;
  uint32_t leaveResult = 0;
  bool hasLeft = false;

  // An observer: no occupied slot, or an observer slot (see Replay::readGameRecord).
  bool observer = false;
  bool isObserver() const { return observer; }

  DotaPlayerStats mapStats;  // the DotA map's reports about this player
  PlayerBuildFields build;   // hero, item build, lane, build cost (DotA analysis)
};

}  // namespace vantor
