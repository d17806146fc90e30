#pragma once
// The action log tab: every command of a replay as a readable line. The replay file is read
// again with buffers of its own (independent of a loaded Replay), each command becomes one line
// for its player at its game time, and the map's objects are named when the map's object data
// is at hand. Searching, copying and the player filter work on the lines alone.
//
// A line's text starts with three decimal digits of the player id ("000" for lines of no
// player), followed by the text proper; object ids appear as "[Hpal]" and are replaced by the
// object's name when shown.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/colors.h"
#include "core/game_time.h"
#include "core/object_id.h"
#include "replay/replay_header.h"

namespace vantor {

class Replay;

// What the action log knows of the replay's map: which ids are the map's objects and what they
// are called. The application implements it over the map's object data.
class MapObjectNames {
 public:
  virtual ~MapObjectNames() = default;
  // The object's "Name" field; nullopt when the map has no object with this id.
  virtual std::optional<std::string_view> objectName(ObjectId id) const = 0;
  bool hasObject(ObjectId id) const { return objectName(id).has_value(); }
};

// An order as the log shows it: "[A0B7]" for an object of the map or an id of four letters and
// digits, else the order's name ("move"), else "0x%08X". `map` may be nullptr.
std::string OrderText(uint32_t orderId, const MapObjectNames* map);

// A log line split into its player id and its text. Unless `raw`, every "[xxxx]" token naming an
// object of the map becomes "[" + the object's name + "]".
struct ExpandedLine {
  uint8_t playerId = 0;
  std::string text;
};
ExpandedLine ExpandObjectNames(std::string_view lineText, bool raw, const MapObjectNames* map);

struct ActionLogLine {
  std::string text;  // "%03d" player id, then the text
  GameTime time = 0;
  uint8_t playerId() const;
  std::string_view body() const { return text.size() >= 3 ? std::string_view(text).substr(3) : std::string_view(); }
};

// A player's name bytes exactly as the replay stores them, and the colour of his used slot.
struct ActionLogName {
  std::string name;
  uint8_t slotColor = 0;
};

struct ActionLog {
  std::vector<ActionLogLine> lines;
  std::array<ActionLogName, 256> names;
  ReplayHeader header;
  std::string mapPath;  // as the game record gives it
  // Actions that claimed more bytes than their player block held: they make no line, and the
  // decoder goes on at the next block.
  uint32_t cutActions = 0;
  // Why the stream ended early (the game clock ran out of range); empty when it did not.
  std::string_view streamStop;

  void clear();
};

// Reads a replay file for the action log. It keeps its buffers from one replay to the next.
class ActionLogReader {
 public:
  ActionLogReader();
  ~ActionLogReader();
  ActionLogReader(const ActionLogReader&) = delete;
  ActionLogReader& operator=(const ActionLogReader&) = delete;

  // False when the file cannot be read as a replay; then `log` holds no lines and no names (a
  // block that does not inflate ends the reading before any line is made).
  bool read(std::span<const uint8_t> file, const MapObjectNames* map, ActionLog& log);
  bool readFile(const std::filesystem::path& path, const MapObjectNames* map, ActionLog& log);
  // The same on data that is already inflated (game record, then action stream, after the
  // leading 4 bytes), read with the layouts of `header`.
  bool readInflated(const ReplayHeader& header, std::span<const uint8_t> data, const MapObjectNames* map, ActionLog& log);
  const std::string& errorText() const { return errorText_; }

 private:
  struct Impl;
  bool readRecords(const MapObjectNames* map, ActionLog& log);
  std::unique_ptr<Impl> impl_;
  std::string errorText_;
};

// ---- the tab's controls as data

// One entry of the player box: "All actions" (-1), "System actions (SyncStoredInteger)" (0),
// the team headers (0) and the players (their id).
struct PlayerBoxEntry {
  std::u16string text;
  std::string icon;  // image name in the icon store
  int32_t value = -1;
  std::optional<Color> color;  // the player's colour, for player entries
};

// What the DotA analysis knows of a player for the box: his hero's name and icon.
struct PlayerBoxHero {
  std::u16string name;  // empty: no hero
  std::string icon;
};

// The teams of a DotA game as the analysis built them, with each player's hero.
struct PlayerBoxTeams {
  std::vector<uint8_t> sentinel;
  std::vector<uint8_t> scourge;
  std::array<PlayerBoxHero, 256> heroes;
};

// The entries of the player box; "All actions" is the one to select. For a DotA replay with
// `teams` the players are listed by team with their heroes, otherwise in order of appearance
// with the icon of their race.
std::vector<PlayerBoxEntry> MakePlayerBoxEntries(const Replay& replay, const PlayerBoxTeams* teams);

enum class ActionSearchMode { kContains = 0, kEquals = 1, kStartsWith = 2 };

struct ActionSearch {
  ActionSearchMode mode = ActionSearchMode::kContains;
  std::string text;        // at most 4095 bytes are used
  int32_t player = -1;     // -1: every line; otherwise the lines of this player id
  bool backward = false;   // "Find prev"
};

// Does the line match: the player filter, and the text against the line's raw text or its text
// with object names (case-insensitive; an empty text is contained in every line).
bool ActionLineMatches(const ActionLogLine& line, const ActionSearch& search, const MapObjectNames* map);

// The next matching line after the first selected one (before it, backward), wrapping around at
// both ends; with nothing selected the search starts at line 0 (backward: the last line).
// nullopt when no line matches after a full round.
std::optional<size_t> FindActionLine(const ActionLog& log, const ActionSearch& search, std::optional<size_t> firstSelected,
                                     const MapObjectNames* map);

// The clipboard text of the selected lines (indices in list order): "%6s <%s> %s" (time, player
// name, text) per line, or "%6s %s" for lines of player 0, joined by "\n". Times are relative to
// `timeOrigin` (the map's start report when "relTime" is on, else 0).
std::string ActionLogCopyText(const ActionLog& log, std::span<const size_t> selected, bool raw, const MapObjectNames* map,
                              GameTime timeOrigin);

}  // namespace vantor
