#pragma once
// Player statistics from the game cache: one row per cached game in which a player (or any name
// of the same person) had a hero, the sorting of the rows by column, and the sums over them.
// The same game saved twice counts once.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/library/cache/game_cache.h"
#include "app/library/statistics/player_aliases.h"

namespace vantor {

struct PlayerGameRow {
  int sequence = 0;
  int heroNumber = 0;
  std::string path;
  int kills = -1, deaths = -1, creepKills = -1, creepDenies = -1;  // -1 unknown
  int laneKind = 0;                                                // 0 Jungle, 1 Solo, 2 Dual, 3 "3 or more", 4 AFK
  int gold = 0, averageGold = 0;
  int level = 0, averageLevel = 0;
  int ownScore = 0, enemyScore = 0;  // both -1 when a death of the game is unknown
  int result = 2;                    // 0 won, 1 lost, 2 unknown
  int left = 0, length = 0, apm = 0;
  std::u16string gameName;
  int64_t date = 0;
  std::u16string name;  // the name he played under
  int mapVersion = 0;   // the game's DotA version (VersionNumber); 0 unknown
};

const char* LaneKindText(int laneKind);  // "Jungle", "Solo", "Dual", "3 or more", "AFK"
const char* ResultText(int result);      // "Won", "Lost", "?"

// The rows of every cached game of the player, in cache order.
std::vector<PlayerGameRow> PlayerGames(const GameCache& cache, std::u16string_view name,
                                       const PlayerAliases& aliases = {});

// A value of a column as a machine reads it (vantor-cli stats --json), under its key.
struct PlayerGameField {
  const char* key;  // nullptr: the column has no such value
  // The number; nullptr: the value is the column's text.
  int64_t (*number)(const PlayerGameRow& row);
};

// One column of a player's games, as the statistics view, its copied text and vantor-cli stats
// show it.
struct PlayerGameColumn {
  const char* title;  // the header; vantor-cli stats --sort takes it too
  std::array<PlayerGameField, 2> fields;
  // The sort order: negative when a comes first in ascending order, 0 for no order.
  int (*compare)(const PlayerGameRow& a, const PlayerGameRow& b);
  // The text shown, with the hero's name given.
  std::string (*text)(const PlayerGameRow& row, const std::string& heroName);
  bool rightAligned;  // numbers and times
  int width;          // characters in a listing of fixed widths; 0: as long as the text
};

inline constexpr int kPlayerGameColumnCount = 15;
// "Hero", "K-D", "CS", "Lane", "Gold", "Avg. Gold", "Level", "Avg. Lvl", "Score", "Result", "Left",
// "Length", "APM", "Game name", "Game date".
extern const std::array<PlayerGameColumn, kPlayerGameColumnCount> kPlayerGameColumns;

// Sorts by a column; equal rows keep their sequence order in both directions.
void SortPlayerGames(std::vector<PlayerGameRow>& rows, int column, bool descending);

struct PlayerTotals {
  int games = 0, wins = 0, losses = 0;
  int kills = 0, deaths = 0;  // over the games with known statistics
  int gamesWithStats = 0;
  int64_t playedMs = 0;
  int averageApm = 0;
  int favouriteHero = 0;  // hero number played most (0 none)
  int favouriteHeroGames = 0;
};
PlayerTotals SumPlayerGames(const std::vector<PlayerGameRow>& rows);

class DotaData;
// The hero's name in the tables, "Hero #N" for a number they do not know, "No hero" for 0.
std::string HeroNameOf(const DotaData* data, int heroNumber);

class DotaDataStore;
// The tables a row over many games names a game's hero by: those of the game's own map version
// (the closest version the store has), the newest ones for a game of no known version. A fact
// over many games (the most played hero) takes the newest. Loaded tables are kept.
class GameTables {
 public:
  explicit GameTables(DotaDataStore* store) : store_(store) {}
  std::shared_ptr<const DotaData> of(int mapVersion);
  std::shared_ptr<const DotaData> newest() { return of(0); }
  std::string heroName(int mapVersion, int heroNumber) { return HeroNameOf(of(mapVersion).get(), heroNumber); }

 private:
  DotaDataStore* store_;
  std::map<int, std::shared_ptr<const DotaData>> loaded_;
};

// The sums as one line: "NAME: 12 games, 7 won, 5 lost, K-D 80-60, average APM 150, most played
// HERO (4)" (K-D only with known statistics; APM and hero only with games).
std::string PlayerTotalsText(const std::string& player, const PlayerTotals& totals,
                             const std::string& favouriteHeroName);

}  // namespace vantor
