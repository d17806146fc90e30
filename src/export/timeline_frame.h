#pragma once
// The state of a DotA game at one moment, as the timeline draws it on the minimap: where each
// hero stands and where he is heading, the towers and barracks still standing, the observer wards
// still alive, the recent chat and map events (fading out) and the minimap pings (expanding
// rings). Also the hover card of a hero (level, items, skills), the ward and death maps of a
// stretch of the game, and the playback clock's rules.
//
// Map coordinates are the game's map units: the Sentinel's base at the lower left, the Scourge's
// at the upper right. The picture of the minimap covers x from -7500 to 7400 and y from -7900 to
// 7300 (MapToPicture).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/colors.h"
#include "core/game_time.h"
#include "replay/replay.h"

namespace vantor {

// What the timeline draws (the settings "drawBuildings", "drawWards", "drawChat", "drawPings",
// "chatHeroes", "chatLife" and "wardLife").
struct TimelineSettings {
  bool drawBuildings = true;
  bool drawWards = true;
  bool drawChat = true;
  bool drawPings = true;
  bool chatHeroes = true;  // a hero's short name after a player's name
  int32_t chatLife = 16;   // seconds a chat line stays
  int32_t wardLife = 360;  // seconds a ward stays
};

// ---- the picture

// A map position on a picture of width x height pixels, to the nearest pixel.
struct PicturePoint {
  int x = 0, y = 0;
};
PicturePoint MapToPicture(double x, double y, int width, int height);

// The minimap picture is 512 wide for 487 high: the part of the square minimap the transform
// covers is its middle 487/512 rows.
inline constexpr double kMinimapAspect = 512.0 / 487.0;
inline constexpr double kMinimapRowsUsed = 487.0 / 512.0;

// ---- buildings

// Where a building of the fixed index (BuildingIndex, 0-35) stands and the picture it is drawn
// with ("SpiritTower", "AncientOfWar", ...).
struct BuildingSpot {
  float x = 0, y = 0;
  const char* picture = "";
};
std::span<const BuildingSpot> BuildingSpots();

// ---- one moment

struct FrameBuilding {
  int index = 0;  // BuildingIndex
  int side = 0;   // 0 Sentinel, 1 Scourge
  float x = 0, y = 0;
  std::string picture;
  Color color = 0;  // the side's colour
};

struct FrameWard {
  float x = 0, y = 0;
  uint8_t playerId = 0;
  Color color = 0;  // the owner's
  GameTime placed = 0;
};

struct FrameHero {
  uint8_t playerId = 0;
  Color color = 0;  // the player's
  int side = 0;
  int32_t heroIndex = 0;           // DotaData hero index
  std::string icon;                // the hero's button image
  float x = 0, y = 0;              // where he stands
  float targetX = 0, targetY = 0;  // where his last order sends him
};

// A piece of a text line in one colour.
struct TextRun {
  std::string text;  // UTF-8
  Color color = kWhite;
};

// A line of fading chat or map event.
struct FrameTextLine {
  std::vector<TextRun> runs;
  double alpha = 1;  // 1 opaque, falling to 0 over the last quarter of its life
  GameTime time = 0;
};

// A minimap ping: a ring around the spot, growing and starting again every half second.
struct FramePing {
  float x = 0, y = 0;
  Color color = 0;    // the sender's
  double radius = 0;  // pixels
  double alpha = 1;
};

struct TimelineFrame {
  GameTime clock = 0;
  std::vector<FrameBuilding> buildings;  // standing, drawn in this order
  std::vector<FrameWard> wards;          // alive
  std::vector<FrameHero> heroes;         // alive and in the game, in player order
  std::vector<FrameTextLine> lines;      // the newest first: the bottom line of the picture
  std::vector<FramePing> pings;
};

// The game at `clock`. Empty for a game that is not DotA.
TimelineFrame BuildTimelineFrame(const Replay& replay, GameTime clock, const TimelineSettings& settings);

// One system message's event markup as coloured runs: the sides in their colours, runes,
// sprees and multi-kills in their event colours with the words around them ("is on a ",
// "killing spree", "!"), players in their colours (with the hero's short name when `chatHeroes`).
std::vector<TextRun> EventTextRuns(const Replay& replay, std::string_view markup, bool chatHeroes);

// ---- the hero card

struct HeroCardSkill {
  int32_t abilityIndex = 0;
  std::string icon;
  int32_t points = 0;  // levels learned in this slot so far
};

struct HeroCard {
  uint8_t playerId = 0;
  Color color = 0;
  std::string playerName;
  std::string heroName;  // short name
  int32_t level = 0;
  std::array<std::string, kInventorySlots> items;      // icon names; empty for an empty slot
  std::array<std::optional<HeroCardSkill>, 5> skills;  // by skill slot; none where the hero has no skill
};

// A hero's level, inventory and skill points at a time; nothing for a player without a hero or
// a map other than 6.xx.
std::optional<HeroCard> HeroCardAt(const Replay& replay, uint8_t playerId, GameTime clock);

// ---- maps of a stretch of the game

// A ward placed between `from` and `to` (both included).
struct PlacedWard {
  float x = 0, y = 0;
  uint8_t playerId = 0;
  int side = 0;     // 0 Sentinel, 1 Scourge
  Color color = 0;  // the side's
  GameTime time = 0;
};
std::vector<PlacedWard> WardsPlaced(const Replay& replay, GameTime from, GameTime to);

// Where a hero died: his position just before the death. Deaths the hero's path does not place
// are left out.
struct DeathSpot {
  float x = 0, y = 0;
  uint8_t playerId = 0;
  Color color = 0;  // the player's
  std::string heroIcon;
  GameTime time = 0;
};
std::vector<DeathSpot> DeathSpots(const Replay& replay, GameTime from, GameTime to);

// ---- the playback clock

// The slider's tick spacing for a game of this length.
GameTime SliderTickSpacing(GameTime length);
// The clock after `elapsed` ms of real time at `speed` (negative: backwards), kept in 0..end.
GameTime AdvanceClock(GameTime clock, int64_t elapsed, int speed, GameTime end);
// The speed after one step of the speed control: up (+1) or down (-1). The speed is never 0
// (1 down is -1), and stays within -30..30 past 99.
int StepSpeed(int speed, int step);

}  // namespace vantor
