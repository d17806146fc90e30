/*
 * Turns a lobby picture's names or a finished game's report into coloured rows, then fills those
 * rows with history from the game cache. Both row builders give the same LobbyPlayer shape, so
 * AnalysePlayers can take either result. It changes the rows in place and returns the
 * played-together lines separately. Names drive the matching: a row with an empty name, including
 * an unreadable one, stays in the list but gathers no statistics.
 */
#include "app/library/lobby/lobby_analysis.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "app/library/cache/duplicate_games.h"
#include "core/game_time.h"
#include "core/text.h"
#include "export/game_report.h"
#include "replay/side_and_race_names.h"

namespace vantor {

// Colours 0 and 6 belong to neither team, so they land with the observers too.
LobbySide LobbySideOf(int color) {
  if (color >= 1 && color <= 5) return LobbySide::kSentinel;
  if (color >= 7 && color <= 11) return LobbySide::kScourge;
  return LobbySide::kObservers;
}

const char* LobbySideName(LobbySide side) {
  switch (side) {
    case LobbySide::kSentinel:
      return DotaSideName(kSentinelSide);
    case LobbySide::kScourge:
      return DotaSideName(kScourgeSide);
    case LobbySide::kObservers:
      break;
  }
  return "Observers";
}

std::string LobbyRowName(const LobbyPlayer& player) {
  return player.unreadable ? std::string(kUnreadableName) : player.name;
}

std::vector<LobbyPlayer> LobbyRows(const LobbyNames& names) {
  auto written = [&](size_t i) { return !names[i].name.empty() || names[i].unreadable; };
  const bool observers = written(10) || written(11);
  std::vector<LobbyPlayer> rows;
  for (size_t i = 0; i < (observers ? 12u : 10u); ++i) {
    LobbyPlayer row;
    row.name = names[i].name;
    row.unreadable = names[i].unreadable;
    // Skips colour 6 between the teams: index 4 gives 5, index 5 gives 7, index 9 gives 11.
    row.color = i < 5 ? static_cast<int>(i) + 1 : i < 10 ? static_cast<int>(i) + 2 : 12;
    rows.push_back(row);
  }
  return rows;
}

std::vector<LobbyPlayer> LobbyRowsOfGame(const GameReport& report) {
  if (!report.isDota) return LobbyRows();
  std::vector<LobbyPlayer> rows;
  for (LobbySide side : {LobbySide::kSentinel, LobbySide::kScourge, LobbySide::kObservers}) {
    std::vector<const PlayerReport*> players;
    for (const PlayerReport& p : report.players) {
      // A colour above 11 marks an observer even when the flag is not set.
      const bool observer = p.isObserver || p.color > 11;
      // Observers pass only in the last round and the others only in the first two, so nobody is
      // listed twice.
      if (p.isComputer || (side == LobbySide::kObservers) != observer) continue;
      if (observer || LobbySideOf(p.color) == side) players.push_back(&p);
    }
    std::stable_sort(players.begin(), players.end(),
                     [](const PlayerReport* a, const PlayerReport* b) { return a->color < b->color; });
    for (const PlayerReport* p : players) {
      LobbyPlayer row;
      row.name = p->name;
      row.color = side == LobbySide::kObservers ? 12 : p->color;
      rows.push_back(row);
    }
  }
  return rows;
}

std::vector<std::string> AnalysePlayers(std::vector<LobbyPlayer>& players, const GameCache& cache,
                                        const std::string& currentGamePath, const PlayerAliases& aliases) {
  // The named rows, numbered for the sets (at most 12).
  std::vector<size_t> named;
  std::vector<std::u16string> wide;
  // Each named row owns one bit of a 32-bit set, hence the cap. `wide` runs parallel to `named`.
  for (size_t i = 0; i < players.size() && named.size() < 12; ++i) {
    players[i].games = players[i].wins = players[i].losses = 0;
    players[i].hasKd = false;
    if (players[i].name.empty()) continue;
    named.push_back(i);
    wide.push_back(Utf8ToUtf16(players[i].name));
  }
  // The game at hand, by its file, and any copy of it, by its key.
  uint64_t currentKey = 0;
  // Found before the counting loop, because a copy under another path may come first there and be
  // the one counted.
  for (const CacheEntry& e : cache.entries())
    if (!currentGamePath.empty() && e.path == currentGamePath) currentKey = DuplicateKeyOf(cache, e);
  std::map<uint32_t, int> together;
  uint32_t currentSet = 0;
  std::unordered_set<uint64_t> seenGames;
  for (const CacheEntry& e : cache.entries()) {
    if (!e.has(kPlayerStatsBits)) continue;
    uint64_t key = DuplicateKeyOf(cache, e);
    // A key of 0 cannot identify a game, so such entries all count. Entries without player
    // statistics were skipped earlier, so they don't use up the key of a copy that has them.
    if (key && !seenGames.insert(key).second) continue;
    uint32_t set = 0;
    int winner = DecodeDotaWinner(e.winner).side;
    for (int k = 0; k < e.playerCount && k < kCacheMaxPlayers; ++k) {
      const CachePlayer& p = e.players[static_cast<size_t>(k)];
      if (p.heroNumber == 0) continue;
      for (size_t n = 0; n < named.size(); ++n) {
        if (!aliases.samePerson(p.name, wide[n])) continue;
        set |= 1u << n;
        LobbyPlayer& row = players[named[n]];
        ++row.games;
        int kills = p.stats[0], deaths = p.stats[1];
        if (kills >= 0 && deaths >= 0) {
          auto better = [](int k1, int d1, int k2, int d2) {  // (k1, d1) above (k2, d2)
            // Compares kills per death by cross-multiplying, which needs no division by zero
            // deaths: 10-2 against 12-3 gives 30 > 24, so 10-2 ranks higher. Equal ratios go to
            // more kills, then fewer deaths.
            int64_t a = int64_t{k1} * d2, b = int64_t{k2} * d1;
            if (a != b) return a > b;
            if (k1 != k2) return k1 > k2;
            return d1 < d2;
          };
          if (!row.hasKd || better(kills, deaths, row.bestKills, row.bestDeaths)) {
            row.bestKills = kills;
            row.bestDeaths = deaths;
          }
          if (!row.hasKd || better(row.worstKills, row.worstDeaths, kills, deaths)) {
            row.worstKills = kills;
            row.worstDeaths = deaths;
          }
          row.hasKd = true;
        }
        // An undecided game adds to neither count, so it leaves the won percentage alone.
        if (winner >= 0) ++(winner == p.team ? row.wins : row.losses);
      }
    }
    // Clearing the lowest bit leaves something only when two or more names are set: 5 & 4 is 4,
    // but 4 & 3 is 0.
    if (set & (set - 1)) ++together[set];
    if ((currentKey && key == currentKey) || (!currentGamePath.empty() && e.path == currentGamePath)) currentSet = set;
  }
  // A count of 1 is the current game alone; a higher count keeps it included. Testing count()
  // first stops operator[] from adding an entry.
  if (currentSet && together.count(currentSet) && together[currentSet] == 1) together[currentSet] = 0;
  std::vector<std::string> report;
  for (const auto& [set, count] : together) {
    if (count <= 0) continue;
    std::string line;
    for (size_t n = 0; n < named.size(); ++n)
      if (set & (1u << n)) line += (line.empty() ? "" : ", ") + players[named[n]].name;
    report.push_back(line + FormatText(" have played %d games together.", count));
  }
  return report;
}

}  // namespace vantor
