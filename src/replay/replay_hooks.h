#pragma once
// The points where the replay reader hands DotA-specific work to the game analysis. The reader
// calls these while it loads; the base class does nothing, so a replay loads (without any DotA
// reading) when no hooks are given.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/error.h"
#include "core/game_time.h"
#include "core/object_id.h"
#include "core/version_number.h"

namespace vantor {

class Replay;
struct ActionParseState;

// One unit order of actions 0x10-0x14, with whatever the layout carries.
struct UnitAction {
  uint8_t actionId = 0;  // 0x10 ... 0x14
  uint8_t playerId = 0;
  uint16_t flags = 0;
  uint32_t orderId = 0;
  bool hasAB = false;                 // patch 7 on: the two AB values follow the order id
  uint32_t ab[2] = {0, 0};            // an item object when an inventory item is used
  bool hasPosition = false;  // 0x11-0x14, both coordinates valid (not 0xFFFFFFFF)
  float x = 0, y = 0;
  uint32_t targetObject[2] = {0, 0};  // 0x12, 0x13, 0x14
  uint32_t itemObject[2] = {0, 0};    // 0x13
  uint32_t orderIdB = 0;              // 0x14
  float xB = 0, yB = 0;               // 0x14
  GameTime time = 0;
};

class ReplayAnalysisHooks {
 public:
  virtual ~ReplayAnalysisHooks() = default;

  // After the game record: decide whether the map is DotA and which version (the replay's
  // isDota, dotaMajor, dotaMinor, dotaLetter). Returns the answer for isDota.
  virtual bool detectDotaVersion(Replay& /*replay*/) { return false; }
  // Makes the data tables of a detected DotA version available. An Error fails the load
  // (ReplayError::kMapData) with its message as the reason: which version, which data are missing.
  virtual Result<void> ensureVersionData(Replay& /*replay*/, VersionNumber /*version*/) { return {}; }

  // Before the first and after the last record of the action stream.
  virtual void beginActionStream(Replay& /*replay*/, ActionParseState& /*state*/) {}
  virtual void endActionStream(Replay& /*replay*/, ActionParseState& /*state*/) {}

  // A map command (action 0x60) typed in the first 15 seconds: the game mode.
  virtual void detectGameMode(Replay& /*replay*/, uint8_t /*playerId*/, std::string_view /*command*/) {}
  // Every map command: the "-switch" vote.
  virtual void handleSwitchCommand(Replay& /*replay*/, ActionParseState& /*state*/, uint8_t /*playerId*/,
                                   std::string_view /*command*/) {}
  // Action 0x6B: the map stores an integer in its game cache (kills, buildings, runes, draft...).
  // `cache` is the game cache's name ("dr.x" for the map's own reports; hosting platforms keep
  // caches of their own).
  virtual void handleSyncStoredInteger(Replay& /*replay*/, ActionParseState& /*state*/, uint8_t /*playerId*/,
                                       std::string_view /*cache*/, std::string_view /*missionKey*/,
                                       std::string_view /*key*/, uint32_t /*value*/) {}
  // Action 0x70: the same store without its value, as a client records a store it did not own.
  virtual void handleSyncStoredText(Replay& /*replay*/, ActionParseState& /*state*/, uint8_t /*playerId*/,
                                    std::string_view /*cache*/, std::string_view /*missionKey*/,
                                    std::string_view /*key*/) {}
  // Whether onUnitAction and onSubgroupSelect read anything in this replay: a quick load decodes
  // unit orders and selections only for hooks that do.
  virtual bool readsUnitActions(const Replay& /*replay*/) const { return false; }
  // Actions 0x10-0x14: hero actions, skills and items (0x10), wards (0x11), lanes (0x12 right-click).
  virtual void onUnitAction(Replay& /*replay*/, ActionParseState& /*state*/, const UnitAction& /*action*/) {}
  // Action 0x19 in the new layout: a unit of this type became the selected subgroup (heroes).
  virtual void onSubgroupSelect(Replay& /*replay*/, ActionParseState& /*state*/, uint8_t /*playerId*/,
                                ObjectId /*unitType*/, uint32_t /*object1*/, uint32_t /*object2*/) {}

  // After the action stream: heroes, builds, teams, winner guesses.
  virtual void postProcess(Replay& /*replay*/) {}
  // After postProcess: whether the whole game showed that the tables chosen from its first
  // minutes do not fit it, so that it must be read once more without them. The reader asks once
  // per load.
  virtual bool readAgain(const Replay& /*replay*/) { return false; }

  // The name shown in "has left the game" messages (the analysis adds the score). Writes at most
  // `capacity` bytes and returns the length; the default is the player's plain name.
  virtual size_t nameWithScore(const Replay& replay, uint8_t playerId, char* out, size_t capacity);
};

}  // namespace vantor
