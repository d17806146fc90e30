/*
 * Turns cached games into one player's rows, then sorts, sums and words them. PlayerGames builds
 * the rows and numbers them in cache order; SortPlayerGames orders them through the compare
 * function of a kPlayerGameColumns entry and falls back on those numbers for ties. The same table
 * holds each column's shown text and its machine-read values. SumPlayerGames reduces the rows to
 * totals, which PlayerTotalsText prints with a hero name the caller supplies. GameTables loads
 * hero tables by version and keeps them, and HeroNameOf copes with a table that is not there.
 */
#include "app/library/statistics/player_stats.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "analysis/dota_data.h"
#include "analysis/dota_data_store.h"
#include "app/library/cache/duplicate_games.h"
#include "core/game_time.h"
#include "core/local_time.h"
#include "core/text.h"
#include "export/game_winner.h"

namespace vantor {

// A number outside 0-4 gives an empty text, so the index never leaves the table.
const char* LaneKindText(int laneKind) {
  static const char* kTexts[] = {"Jungle", "Solo", "Dual", "3 or more", "AFK"};
  return laneKind >= 0 && laneKind < 5 ? kTexts[laneKind] : "";
}

// A number outside the table reads the same as an unknown result.
const char* ResultText(int result) {
  static const char* kTexts[] = {"Won", "Lost", "?"};
  return result >= 0 && result < 3 ? kTexts[result] : "?";
}

// Takes at most one row from a game with a nonzero duplicate key, even when two of its players
// match the name: the second match finds the key already in seenGames and ends the player loop.
std::vector<PlayerGameRow> PlayerGames(const GameCache& cache, std::u16string_view name, const PlayerAliases& aliases) {
  std::vector<PlayerGameRow> rows;
  std::unordered_set<uint64_t> seenGames;
  for (const CacheEntry& e : cache.entries()) {
    // Without these bits the entry is passed over, as the rows below are built from the player
    // statistics.
    if (!e.has(kPlayerStatsBits)) continue;
    const int n = std::min<int>(e.playerCount, kCacheMaxPlayers);
    for (int k = 0; k < n; ++k) {
      const CachePlayer& p = e.players[static_cast<size_t>(k)];
      if (p.heroNumber == 0 || !aliases.samePerson(p.name, name)) continue;
      // Computed only after a player has matched, so seenGames holds just the games that gave a
      // row. A key of 0 cannot identify a game, so such an entry is kept without the duplicate
      // test.
      uint64_t key = DuplicateKeyOf(cache, e);
      if (key && !seenGames.insert(key).second) break;  // the same game saved twice
      PlayerGameRow row;
      // The row's index before it is appended; SortPlayerGames needs it to break ties and to get
      // back to cache order.
      row.sequence = static_cast<int>(rows.size());
      row.heroNumber = p.heroNumber;
      row.path = e.path;
      row.kills = p.stats[0];
      row.deaths = p.stats[1];
      row.creepKills = p.stats[2];
      row.creepDenies = p.stats[3];
      // Lanes 0 and 4 are already the kinds Jungle and AFK. For the other lanes the number only
      // says where he stood, so the kind comes from how many shared it.
      if (p.lane == 0 || p.lane == 4) {
        row.laneKind = p.lane;
      } else {
        int same = 0;
        // The player counts himself, so the result is at least 1: alone in lane 2 gives 1 (Solo),
        // with one teammate there 2 (Dual), and four together are capped at 3.
        for (int j = 0; j < n; ++j) {
          const CachePlayer& o = e.players[static_cast<size_t>(j)];
          if (o.team == p.team && o.lane == p.lane) ++same;
        }
        row.laneKind = std::min(same, 3);
      }
      row.gold = p.buildCost;
      // Sums over all players of the game, himself included. Gold is divided by every player, but
      // levels only by those with a level above 0, so levels of 10, 20 and 0 average 15.
      int64_t goldSum = 0, levelSum = 0;
      int levelled = 0;
      bool scoreKnown = true;
      for (int j = 0; j < n; ++j) {
        const CachePlayer& o = e.players[static_cast<size_t>(j)];
        goldSum += o.buildCost;
        if (o.heroLevel > 0) {
          levelSum += o.heroLevel;
          ++levelled;
        }
        // A death scores for the other side: with 3 and 5 deaths in his own team, enemyScore
        // becomes 8. These are deaths, not the kills the players are credited with.
        if (o.stats[1] >= 0)
          (o.team == p.team ? row.enemyScore : row.ownScore) += o.stats[1];
        else
          scoreKnown = false;
      }
      // A score that would add up an unknown death is no score.
      if (!scoreKnown) row.ownScore = row.enemyScore = -1;
      row.averageGold = n ? static_cast<int>(goldSum / n) : 0;
      row.level = p.heroLevel;
      row.averageLevel = levelled ? static_cast<int>(levelSum / levelled) : 0;
      int winner = DecodeDotaWinner(e.winner).side;
      // A negative side means no known winner; otherwise the side is compared with his team
      // number.
      row.result = winner < 0 ? 2 : winner == p.team ? 0 : 1;
      row.left = p.leaveTime;
      row.length = e.length;
      row.apm = p.apm;
      row.gameName = e.gameName;
      row.date = e.fileTime;
      row.name = p.name;
      row.mapVersion = e.mapVersion;
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

namespace {

using Row = PlayerGameRow;

// These two return the sign a comparison needs: Larger puts the greater value first, Smaller the
// lesser. Comparing instead of subtracting avoids overflow.
int Larger(int64_t x, int64_t y) { return x > y ? -1 : x < y ? 1 : 0; }
int Smaller(int64_t x, int64_t y) { return x < y ? -1 : x > y ? 1 : 0; }

bool KillsKnown(const Row& r) { return r.kills >= 0 && r.deaths >= 0; }
bool CreepsKnown(const Row& r) { return r.creepKills >= 0 && r.creepDenies >= 0; }

// Rows with unknown kills last; by kills per death, higher first (cross-multiplied, so no deaths
// is the highest); equal ratios: more kills first, and with equal kills fewer deaths.
int CompareKills(const Row& a, const Row& b) {
  // Two unknown rows tie, so SortPlayerGames leaves them in sequence order.
  if (!KillsKnown(a) || !KillsKnown(b)) return KillsKnown(a) == KillsKnown(b) ? 0 : KillsKnown(a) ? -1 : 1;
  // For 10-2 against 6-1 this compares 10*1 with 6*2, so 6-1 comes first. The 64-bit products keep
  // large counts from overflowing, and no division by zero deaths can occur.
  if (int c = Larger(int64_t{a.kills} * b.deaths, int64_t{b.kills} * a.deaths)) return c;
  if (a.kills != b.kills) return Larger(a.kills, b.kills);
  return Smaller(a.deaths, b.deaths);
}

// Rows with unknown creep counts come last; the others go by kills, and denies decide only between
// equal kills.
int CompareCreeps(const Row& a, const Row& b) {
  if (!CreepsKnown(a) || !CreepsKnown(b)) return CreepsKnown(a) == CreepsKnown(b) ? 0 : CreepsKnown(a) ? -1 : 1;
  if (a.creepKills != b.creepKills) return Larger(a.creepKills, b.creepKills);
  return Larger(a.creepDenies, b.creepDenies);
}

// By own score per enemy score, higher first; equal ratios: with equal own scores the smaller
// enemy score first, else the larger own score.
int CompareScore(const Row& a, const Row& b) {
  if (int c = Larger(int64_t{a.ownScore} * b.enemyScore, int64_t{b.ownScore} * a.enemyScore)) return c;
  if (a.ownScore == b.ownScore) return Smaller(a.enemyScore, b.enemyScore);
  return Larger(a.ownScore, b.ownScore);
}

// Blanks only the shown text; the column's number fields still deliver the raw -1.
std::string Known(bool known, std::string text) { return known ? text : std::string(); }
std::string AboveZero(int value) { return value > 0 ? std::to_string(value) : std::string(); }

constexpr PlayerGameField kNoField = {nullptr, nullptr};

}  // namespace

// A column number is an index into this table, so the order here must stay that of the header's
// list of titles. A field without a number function takes the column's text as its value. The
// compare functions define ascending order, which for amounts such as gold means the largest
// first. Result's compare returns 0 throughout, so sorting by it gives sequence order.
const std::array<PlayerGameColumn, kPlayerGameColumnCount> kPlayerGameColumns = {{
    {"Hero",
     {{{"hero", nullptr}, {"heroNumber", [](const Row& r) { return int64_t{r.heroNumber}; }}}},
     [](const Row& a, const Row& b) { return Smaller(a.heroNumber, b.heroNumber); },
     [](const Row&, const std::string& hero) { return hero; },
     false,
     22},
    {"K-D",
     {{{"kills", [](const Row& r) { return int64_t{r.kills}; }},
       {"deaths", [](const Row& r) { return int64_t{r.deaths}; }}}},
     CompareKills,
     [](const Row& r, const std::string&) { return Known(KillsKnown(r), FormatText("%d-%d", r.kills, r.deaths)); },
     false,
     7},
    {"CS",
     {{{"creepKills", [](const Row& r) { return int64_t{r.creepKills}; }},
       {"creepDenies", [](const Row& r) { return int64_t{r.creepDenies}; }}}},
     CompareCreeps,
     [](const Row& r, const std::string&) {
       return Known(CreepsKnown(r), FormatText("%d/%d", r.creepKills, r.creepDenies));
     },
     false,
     9},
    {"Lane",
     {{{"lane", nullptr}, kNoField}},
     [](const Row& a, const Row& b) { return Smaller(a.laneKind, b.laneKind); },
     [](const Row& r, const std::string&) { return std::string(LaneKindText(r.laneKind)); },
     false,
     9},
    {"Gold",
     {{{"gold", [](const Row& r) { return int64_t{r.gold}; }}, kNoField}},
     [](const Row& a, const Row& b) { return Larger(a.gold, b.gold); },
     [](const Row& r, const std::string&) { return std::to_string(r.gold); },
     true,
     6},
    {"Avg. Gold",
     {{{"averageGold", [](const Row& r) { return int64_t{r.averageGold}; }}, kNoField}},
     [](const Row& a, const Row& b) { return Larger(a.averageGold, b.averageGold); },
     [](const Row& r, const std::string&) { return std::to_string(r.averageGold); },
     true,
     6},
    {"Level",
     {{{"level", [](const Row& r) { return int64_t{r.level}; }}, kNoField}},
     [](const Row& a, const Row& b) { return Larger(a.level, b.level); },
     [](const Row& r, const std::string&) { return AboveZero(r.level); },
     true,
     3},
    {"Avg. Lvl",
     {{{"averageLevel", [](const Row& r) { return int64_t{r.averageLevel}; }}, kNoField}},
     [](const Row& a, const Row& b) { return Larger(a.averageLevel, b.averageLevel); },
     [](const Row& r, const std::string&) { return AboveZero(r.averageLevel); },
     true,
     3},
    {"Score",
     {{{"ownScore", [](const Row& r) { return int64_t{r.ownScore}; }},
       {"enemyScore", [](const Row& r) { return int64_t{r.enemyScore}; }}}},
     CompareScore,
     [](const Row& r, const std::string&) {
       // Both are -1 when a death of the game is unknown; 0/0 says nothing either.
       const bool known = r.ownScore >= 0 && r.enemyScore >= 0 && (r.ownScore > 0 || r.enemyScore > 0);
       return Known(known, FormatText("%d/%d", r.ownScore, r.enemyScore));
     },
     true,
     7},
    {"Result",
     {{{"result", nullptr}, kNoField}},
     [](const Row&, const Row&) { return 0; },
     [](const Row& r, const std::string&) { return std::string(ResultText(r.result)); },
     false,
     4},
    // By the time between leaving and the end of the game: who stayed to the end first.
    {"Left",
     {{{"leftMs", [](const Row& r) { return int64_t{r.left}; }}, kNoField}},
     [](const Row& a, const Row& b) { return Smaller(int64_t{a.length} - a.left, int64_t{b.length} - b.left); },
     [](const Row& r, const std::string&) { return r.left < r.length ? FormatGameTime(r.left, 3) : "End"; },
     true,
     8},
    {"Length",
     {{{"lengthMs", [](const Row& r) { return int64_t{r.length}; }}, kNoField}},
     [](const Row& a, const Row& b) { return Larger(a.length, b.length); },
     [](const Row& r, const std::string&) { return FormatGameTime(r.length, 3); },
     true,
     8},
    {"APM",
     {{{"apm", [](const Row& r) { return int64_t{r.apm}; }}, kNoField}},
     [](const Row& a, const Row& b) { return Larger(a.apm, b.apm); },
     [](const Row& r, const std::string&) { return std::to_string(r.apm); },
     true,
     4},
    // UTF-16 code-unit order.
    {"Game name",
     {{{"gameName", nullptr}, kNoField}},
     [](const Row& a, const Row& b) { return a.gameName < b.gameName   ? -1
                                             : b.gameName < a.gameName ? 1
                                                                       : 0; },
     [](const Row& r, const std::string&) { return Utf16ToUtf8(r.gameName); },
     false,
     0},
    {"Game date",
     {{{"fileTime", [](const Row& r) { return int64_t{r.date}; }}, kNoField}},
     [](const Row& a, const Row& b) { return Smaller(a.date, b.date); },
     [](const Row& r, const std::string&) { return FormatLocalTime(r.date, "%d/%m/%Y %H:%M"); },
     false,
     0},
}};

void SortPlayerGames(std::vector<PlayerGameRow>& rows, int column, bool descending) {
  // A column number outside the table is accepted and compares all rows as equal, which brings
  // back the cache order.
  const bool known = column >= 0 && column < kPlayerGameColumnCount;
  const auto compare = known ? kPlayerGameColumns[static_cast<size_t>(column)].compare
                             : +[](const PlayerGameRow&, const PlayerGameRow&) { return 0; };
  std::stable_sort(rows.begin(), rows.end(), [&](const PlayerGameRow& a, const PlayerGameRow& b) {
    int c = compare(a, b);
    // Reverses the whole column order, so rows with unknown kills, last in ascending order, come
    // first here.
    if (descending) c = -c;
    // The sequence test stands after the reversal, so ties are not turned round. Stable sorting
    // alone would keep ties in whatever order an earlier sort by another column had left them.
    return c != 0 ? c < 0 : a.sequence < b.sequence;
  });
}

// A result of 2 adds to neither wins nor losses, so the two can sum to less than games. No rows
// give all zeros.
PlayerTotals SumPlayerGames(const std::vector<PlayerGameRow>& rows) {
  PlayerTotals t;
  std::map<int, int> heroes;
  int64_t apm = 0;
  for (const PlayerGameRow& r : rows) {
    ++t.games;
    if (r.result == 0) ++t.wins;
    if (r.result == 1) ++t.losses;
    if (r.kills >= 0 && r.deaths >= 0) {
      ++t.gamesWithStats;
      t.kills += r.kills;
      t.deaths += r.deaths;
    }
    // Counts the time until he left, not the length of the game.
    t.playedMs += r.left;
    apm += r.apm;
    int count = ++heroes[r.heroNumber];
    // The strict test keeps the hero who reached the highest count first: for heroes 5, 7, 7, 5
    // the favourite is 7, as 5 only draws level at 2. On a tie the answer therefore depends on the
    // order of the rows.
    if (count > t.favouriteHeroGames) {
      t.favouriteHeroGames = count;
      t.favouriteHero = r.heroNumber;
    }
  }
  t.averageApm = t.games ? static_cast<int>(apm / t.games) : 0;
  return t;
}

// Returns null without a store or when not even the newest tables load, so callers must check the
// pointer.
std::shared_ptr<const DotaData> GameTables::of(int mapVersion) {
  if (!store_) return nullptr;
  // A version of 0, whether from an unknown map version or from the store's answer, is replaced by
  // the newest one below.
  VersionNumber version = mapVersion > 0 ? store_->ClosestVersion(static_cast<VersionNumber>(mapVersion)) : 0;
  if (!version) version = store_->NewestVersion();
  // Keyed by the version chosen, not the one asked for, so games that share a closest version
  // share one table. A failed load stays in the map as null and is not tried again.
  auto [it, added] = loaded_.try_emplace(static_cast<int>(version));
  if (added) it->second = store_->LoadVersionData(version);
  // Falls back to the newest tables when this version's did not load. The call with 0 picks the
  // newest version itself, so it does not recurse again.
  if (!it->second && version != store_->NewestVersion()) return of(0);
  return it->second;
}

// Missing tables count as not knowing the hero, so GameTables::heroName can pass on a null result.
std::string HeroNameOf(const DotaData* data, int heroNumber) {
  const HeroInfo* hero = data && heroNumber ? data->HeroByNumber(heroNumber) : nullptr;
  return hero ? hero->name : heroNumber ? "Hero #" + std::to_string(heroNumber) : "No hero";
}

std::string PlayerTotalsText(const std::string& player, const PlayerTotals& t, const std::string& favouriteHeroName) {
  std::string text = FormatText("%s: %d games, %d won, %d lost", player.c_str(), t.games, t.wins, t.losses);
  // Tested apart from games, as a player can have games whose kills or deaths are all unknown.
  if (t.gamesWithStats) text += FormatText(", K-D %d-%d", t.kills, t.deaths);
  if (t.games)
    text += FormatText(", average APM %d, most played %s (%d)", t.averageApm, favouriteHeroName.c_str(),
                       t.favouriteHeroGames);
  return text;
}

}  // namespace vantor
