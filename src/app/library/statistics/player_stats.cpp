#include "app/library/statistics/player_stats.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <unordered_set>

#include "analysis/dota_data.h"
#include "analysis/dota_data_store.h"
#include "app/library/cache/duplicate_games.h"
#include "core/game_time.h"
#include "core/text.h"
#include "export/game_winner.h"

namespace vantor {

const std::array<const char*, kPlayerGameColumns> kPlayerGameColumnTitles = {
    "Hero",  "K-D",    "CS",   "Lane",   "Gold", "Avg. Gold", "Level",    "Avg. Lvl",
    "Score", "Result", "Left", "Length", "APM",  "Game name", "Game date"};

const char* LaneKindText(int laneKind) {
  static const char* kTexts[] = {"Jungle", "Solo", "Dual", "3 or more", "AFK"};
  return laneKind >= 0 && laneKind < 5 ? kTexts[laneKind] : "";
}

const char* ResultText(int result) {
  static const char* kTexts[] = {"Won", "Lost", "?"};
  return result >= 0 && result < 3 ? kTexts[result] : "?";
}

std::vector<PlayerGameRow> PlayerGames(const GameCache& cache, std::u16string_view name, const PlayerAliases& aliases) {
  std::vector<PlayerGameRow> rows;
  std::unordered_set<uint64_t> seenGames;
  for (const CacheEntry& e : cache.entries()) {
    if (!e.has(kPlayerStatsBits)) continue;
    const int n = std::min<int>(e.playerCount, kCacheMaxPlayers);
    for (int k = 0; k < n; ++k) {
      const CachePlayer& p = e.players[static_cast<size_t>(k)];
      if (p.heroNumber == 0 || !aliases.samePerson(p.name, name)) continue;
      uint64_t key = DuplicateKeyOf(cache, e);
      if (key && !seenGames.insert(key).second) break;  // the same game saved twice
      PlayerGameRow row;
      row.sequence = static_cast<int>(rows.size());
      row.heroNumber = p.heroNumber;
      row.path = e.path;
      row.kills = p.stats[0];
      row.deaths = p.stats[1];
      row.creepKills = p.stats[2];
      row.creepDenies = p.stats[3];
      if (p.lane == 0 || p.lane == 4) {
        row.laneKind = p.lane;
      } else {
        int same = 0;
        for (int j = 0; j < n; ++j) {
          const CachePlayer& o = e.players[static_cast<size_t>(j)];
          if (o.team == p.team && o.lane == p.lane) ++same;
        }
        row.laneKind = std::min(same, 3);
      }
      row.gold = p.buildCost;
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

// Negative when a comes first in ascending order.
int Compare(const PlayerGameRow& a, const PlayerGameRow& b, int column) {
  auto larger = [](int64_t x, int64_t y) { return x > y ? -1 : x < y ? 1 : 0; };
  auto smaller = [](int64_t x, int64_t y) { return x < y ? -1 : x > y ? 1 : 0; };
  switch (column) {
    case 0:
      return smaller(a.heroNumber, b.heroNumber);
    case 1: {
      bool ua = a.kills < 0 || a.deaths < 0, ub = b.kills < 0 || b.deaths < 0;
      if (ua || ub) return ua == ub ? 0 : ua ? 1 : -1;
      int c = larger(int64_t{a.kills} * b.deaths, int64_t{b.kills} * a.deaths);
      if (c) return c;
      if (a.kills != b.kills) return larger(a.kills, b.kills);
      return smaller(a.deaths, b.deaths);
    }
    case 2: {
      bool ua = a.creepKills < 0 || a.creepDenies < 0, ub = b.creepKills < 0 || b.creepDenies < 0;
      if (ua || ub) return ua == ub ? 0 : ua ? 1 : -1;
      if (a.creepKills != b.creepKills) return larger(a.creepKills, b.creepKills);
      return larger(a.creepDenies, b.creepDenies);
    }
    case 3:
      return smaller(a.laneKind, b.laneKind);
    case 4:
      return larger(a.gold, b.gold);
    case 5:
      return larger(a.averageGold, b.averageGold);
    case 6:
      return larger(a.level, b.level);
    case 7:
      return larger(a.averageLevel, b.averageLevel);
    case 8: {
      int c = larger(int64_t{a.ownScore} * b.enemyScore, int64_t{b.ownScore} * a.enemyScore);
      if (c) return c;
      if (a.ownScore == b.ownScore) return smaller(a.enemyScore, b.enemyScore);
      return larger(a.ownScore, b.ownScore);
    }
    case 9:
      return 0;
    case 10:
      return smaller(int64_t{a.length} - a.left, int64_t{b.length} - b.left);
    case 11:
      return larger(a.length, b.length);
    case 12:
      return larger(a.apm, b.apm);
    case 13:
      return a.gameName < b.gameName ? -1 : b.gameName < a.gameName ? 1 : 0;
    case 14:
      return smaller(a.date, b.date);
    default:
      return 0;
  }
}

}  // namespace

void SortPlayerGames(std::vector<PlayerGameRow>& rows, int column, bool descending) {
  std::stable_sort(rows.begin(), rows.end(), [&](const PlayerGameRow& a, const PlayerGameRow& b) {
    int c = Compare(a, b, column);
    if (descending) c = -c;
    return c != 0 ? c < 0 : a.sequence < b.sequence;
  });
}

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
    t.playedMs += r.left;
    apm += r.apm;
    int count = ++heroes[r.heroNumber];
    if (count > t.favouriteHeroGames) {
      t.favouriteHeroGames = count;
      t.favouriteHero = r.heroNumber;
    }
  }
  t.averageApm = t.games ? static_cast<int>(apm / t.games) : 0;
  return t;
}

namespace {

std::string LocalDate(int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  char text[32];
  return std::string(text, std::strftime(text, sizeof text, "%d/%m/%Y %H:%M", &tm));
}

}  // namespace

std::shared_ptr<const DotaData> GameTables::of(int mapVersion) {
  if (!store_) return nullptr;
  VersionNumber version = mapVersion > 0 ? store_->ClosestVersion(static_cast<VersionNumber>(mapVersion)) : 0;
  if (!version) version = store_->NewestVersion();
  auto [it, added] = loaded_.try_emplace(static_cast<int>(version));
  if (added) it->second = store_->LoadVersionData(version);
  if (!it->second && version != store_->NewestVersion()) return of(0);
  return it->second;
}

std::string HeroNameOf(const DotaData* data, int heroNumber) {
  const HeroInfo* hero = data && heroNumber ? data->HeroByNumber(heroNumber) : nullptr;
  return hero ? hero->name : heroNumber ? "Hero #" + std::to_string(heroNumber) : "No hero";
}

std::array<std::string, kPlayerGameColumns> PlayerGameTexts(const PlayerGameRow& r, const std::string& heroName) {
  return {heroName,
          r.kills >= 0 && r.deaths >= 0 ? FormatText("%d-%d", r.kills, r.deaths) : "",
          r.creepKills >= 0 && r.creepDenies >= 0 ? FormatText("%d/%d", r.creepKills, r.creepDenies) : "",
          LaneKindText(r.laneKind),
          std::to_string(r.gold),
          std::to_string(r.averageGold),
          r.level > 0 ? std::to_string(r.level) : "",
          r.averageLevel > 0 ? std::to_string(r.averageLevel) : "",
          r.ownScore >= 0 && r.enemyScore >= 0 && (r.ownScore > 0 || r.enemyScore > 0) ? FormatText("%d/%d", r.ownScore, r.enemyScore) : "",
          ResultText(r.result),
          r.left < r.length ? FormatGameTime(r.left, 3) : "End",
          FormatGameTime(r.length, 3),
          std::to_string(r.apm),
          Utf16ToUtf8(r.gameName),
          LocalDate(r.date)};
}

std::string PlayerTotalsText(const std::string& player, const PlayerTotals& t, const std::string& favouriteHeroName) {
  std::string text = FormatText("%s: %d games, %d won, %d lost", player.c_str(), t.games, t.wins, t.losses);
  if (t.gamesWithStats) text += FormatText(", K-D %d-%d", t.kills, t.deaths);
  if (t.games)
    text += FormatText(", average APM %d, most played %s (%d)", t.averageApm, favouriteHeroName.c_str(),
                       t.favouriteHeroGames);
  return text;
}

}  // namespace vantor
