#pragma once
// One replay's summary in the game cache: what the browser columns, the search, the player
// statistics and the hero chart need, so that a replay is read in full only once.
//
// `present` says which fields are filled (the bits below); an entry filled from a parsed
// replay holds kSummaryBits. Per-player rows are the players of the ten DotA slots (colours
// 1-5 and 7-11) in the replay's player order, at most 10.

#include <array>
#include <cstdint>
#include <string>

namespace vantor {

inline constexpr uint32_t kCacheGameName = 0x4;
inline constexpr uint32_t kCacheRatio = 0x10;
inline constexpr uint32_t kCacheLength = 0x20;
inline constexpr uint32_t kCacheMode = 0x40;
inline constexpr uint32_t kCachePlayerCount = 0x80;
inline constexpr uint32_t kCacheMapVersion = 0x100;
inline constexpr uint32_t kCachePatchVersion = 0x200;
inline constexpr uint32_t kCacheNames = 0x400;
inline constexpr uint32_t kCacheHeroNumbers = 0x800;
inline constexpr uint32_t kCacheStats = 0x1000;
inline constexpr uint32_t kCacheLeaveTimes = 0x2000;
inline constexpr uint32_t kCacheBuildCosts = 0x4000;
inline constexpr uint32_t kCacheHeroLevels = 0x8000;
inline constexpr uint32_t kCacheLanes = 0x10000;
inline constexpr uint32_t kCacheTeams = 0x20000;
inline constexpr uint32_t kCacheWinner = 0x40000;
inline constexpr uint32_t kCacheApm = 0x80000;
// Every field: what a summary of a parsed replay holds.
inline constexpr uint32_t kSummaryBits = 0xFFFF4;
// What the player statistics and the lobby analysis need (everything but ratio, mode and the
// versions).
inline constexpr uint32_t kPlayerStatsBits = 0xFFCA4;
// The bits that need per-player rows.
inline constexpr uint32_t kPerPlayerBits = 0xBFC00;

inline constexpr int kCacheMaxPlayers = 10;
// Capacities of the texts (longer texts are cut on reading and storing).
inline constexpr size_t kCachePathCapacity = 511;  // bytes
inline constexpr size_t kCacheNameCapacity = 63;   // UTF-16 units (game and player names)
inline constexpr size_t kCacheRatioCapacity = 15;  // bytes
inline constexpr size_t kCacheModeCapacity = 31;   // bytes

// The fields are ordered for size: a big library holds hundreds of thousands of entries.
struct CachePlayer {
  std::u16string name;
  int32_t leaveTime = 0;
  int32_t buildCost = 0;
  // kills, deaths, creep kills, creep denies, assists; -1 for a figure nobody reported (all of
  // them in a game without statistics).
  std::array<int16_t, 5> stats{};
  int16_t apm = 0;
  uint8_t heroNumber = 0;
  uint8_t heroLevel = 0;
  uint8_t lane = 0;
  uint8_t team = 0;

  bool operator==(const CachePlayer&) const = default;
};

struct CacheEntry {
  int64_t fileTime = 0;  // last modification, seconds since 1970; the lookup key
  std::string path;      // UTF-8
  std::u16string gameName;
  std::string ratio;  // "%dv%d", empty when not DotA
  std::string mode;
  std::array<CachePlayer, kCacheMaxPlayers> players;
  uint32_t present = 0;
  int32_t lastUse = 0;
  int32_t length = 0;        // ms
  int32_t mapVersion = 0;    // VersionNumber; 0 when not DotA
  int32_t patchVersion = 0;  // VersionNumber
  uint8_t playerCount = 0;
  // 0 unknown, 1 Sentinel, 2 Scourge; -1/-2 judging by chat, -3/-4 judging by position.
  int8_t winner = 0;

  bool has(uint32_t bits) const { return (present & bits) == bits; }
  bool operator==(const CacheEntry&) const = default;
};

}  // namespace vantor
