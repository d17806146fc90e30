// Player statistics, the hero chart and the lobby report over game cache summaries.

#include "app/library/statistics/player_stats.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/library/statistics/hero_chart.h"
#include "app/library/lobby/lobby_analysis.h"
#include "export/game_report.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

struct P {
  const char16_t* name;
  int hero, kills, deaths, team, lane;
};

CacheEntry Game(int64_t time, std::vector<P> players, int winner, const char* mode = "-ap") {
  CacheEntry e;
  e.present = kSummaryBits;
  e.fileTime = time;
  e.path = "/r/" + std::to_string(time) + ".w3g";
  e.length = 3000000 + static_cast<int32_t>(time);  // different games differ in length
  e.mode = mode;
  e.winner = static_cast<int8_t>(winner);
  e.playerCount = static_cast<uint8_t>(players.size());
  for (size_t k = 0; k < players.size(); ++k) {
    CachePlayer& c = e.players[k];
    c.name = players[k].name;
    c.heroNumber = static_cast<uint8_t>(players[k].hero);
    c.stats = {static_cast<int16_t>(players[k].kills), static_cast<int16_t>(players[k].deaths), 50, 5, 0};
    c.team = static_cast<uint8_t>(players[k].team);
    c.lane = static_cast<uint8_t>(players[k].lane);
    c.leaveTime = 3000000;
    c.buildCost = 1000 * static_cast<int>(k + 1);
    c.heroLevel = 10;
  }
  return e;
}

TEST(PlayerStats, RowsAndKillDeathOrder) {
  GameCache cache;
  cache.put(Game(1, {{u"Me", 5, 3, 1, 0, 1}, {u"Ally", 6, 0, 0, 0, 1}, {u"Foe", 7, 1, 3, 1, 2}}, 1));
  cache.put(Game(2, {{u"me", 5, 10, 2, 1, 2}, {u"Foe", 7, 2, 10, 0, 4}}, -4));
  cache.put(Game(3, {{u"ME", 8, 10, 0, 0, 3}}, 0));
  cache.put(Game(4, {{u"Me", 0, 10, 0, 0, 1}}, 1));  // no hero: not listed
  std::vector<PlayerGameRow> rows = PlayerGames(cache, u"mE");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].laneKind, 2);  // two of his team on lane 1
  EXPECT_EQ(rows[1].laneKind, 1);
  EXPECT_EQ(rows[0].result, 0);
  EXPECT_EQ(rows[1].result, 0);  // Scourge won judging by position; he was Scourge
  EXPECT_EQ(rows[2].result, 2);
  EXPECT_EQ(rows[0].ownScore, 3);  // the other team's deaths
  EXPECT_EQ(rows[0].enemyScore, 1);
  EXPECT_EQ(rows[0].averageGold, 2000);
  SortPlayerGames(rows, 1, false);  // 10-0, 10-2, 3-1
  EXPECT_EQ(rows[0].date, 3);
  EXPECT_EQ(rows[1].date, 2);
  EXPECT_EQ(rows[2].date, 1);
  SortPlayerGames(rows, 14, true);
  EXPECT_EQ(rows[0].date, 3);
  PlayerTotals t = SumPlayerGames(rows);
  EXPECT_EQ(t.games, 3);
  EXPECT_EQ(t.wins, 2);
  EXPECT_EQ(t.losses, 0);
  EXPECT_EQ(t.favouriteHero, 5);
  EXPECT_TRUE(PlayerGames(cache, u"Nobody").empty());
  cache.put(Game(5, {{u"Alt", 9, 1, 1, 0, 1}}, 1));
  PlayerAliases aliases(u"Me=Alt");
  EXPECT_EQ(PlayerGames(cache, u"me", aliases).size(), 4u);
  EXPECT_EQ(PlayerGames(cache, u"alt", aliases).size(), 4u);
}

// Each total sums its own column; kills and deaths only over the games that report both, so a
// game of unknown figures (or a half-known one) changes neither.
TEST(PlayerStats, TotalsSumEachColumn) {
  auto row = [](int kills, int deaths, int result, int left, int apm, int hero) {
    PlayerGameRow r;
    r.kills = kills;
    r.deaths = deaths;
    r.result = result;
    r.left = left;
    r.apm = apm;
    r.heroNumber = hero;
    return r;
  };
  const std::vector<PlayerGameRow> rows = {row(3, 1, 0, 1000, 100, 5), row(10, 2, 1, 2000, 200, 7),
                                           row(-1, -1, 2, 3000, 60, 7), row(4, -1, 0, 500, 40, 5)};
  const PlayerTotals t = SumPlayerGames(rows);
  EXPECT_EQ(t.games, 4);
  EXPECT_EQ(t.wins, 2);
  EXPECT_EQ(t.losses, 1);
  EXPECT_EQ(t.kills, 13);
  EXPECT_EQ(t.deaths, 3);
  EXPECT_EQ(t.gamesWithStats, 2);
  EXPECT_EQ(t.playedMs, 6500);
  EXPECT_EQ(t.averageApm, 100);
  EXPECT_EQ(t.favouriteHero, 7);  // the first to reach two games keeps the tie
  EXPECT_EQ(t.favouriteHeroGames, 2);
  EXPECT_EQ(SumPlayerGames({}).averageApm, 0);
}

// Each column's text: figures the cache knows, empty where it does not (-1), as the view, its
// copy and vantor-cli stats show them; and the keys vantor-cli stats --json writes, in order.
TEST(PlayerStats, ColumnsShowKnownFiguresAndLeaveUnknownOnesEmpty) {
  PlayerGameRow known;
  known.heroNumber = 5;
  known.kills = 10;
  known.deaths = 2;
  known.creepKills = 120;
  known.creepDenies = 9;
  known.laneKind = 3;
  known.gold = 9000;
  known.averageGold = 8000;
  known.level = 20;
  known.averageLevel = 18;
  known.ownScore = 30;
  known.enemyScore = 25;
  known.result = 0;
  known.left = 1800000;
  known.length = 3954000;
  known.apm = 150;
  known.gameName = u"dota -ap";
  PlayerGameRow unknown = known;
  unknown.kills = unknown.creepDenies = -1;
  unknown.level = unknown.averageLevel = 0;
  unknown.ownScore = unknown.enemyScore = -1;
  unknown.result = 2;
  unknown.left = unknown.length;
  unknown.laneKind = 4;
  std::vector<std::string> titles, knownTexts, unknownTexts, keys;
  for (const PlayerGameColumn& column : kPlayerGameColumns) {
    titles.push_back(column.title);
    if (column.width) {
      knownTexts.push_back(column.text(known, "Storm Spirit"));
      unknownTexts.push_back(column.text(unknown, "Storm Spirit"));
    }
    for (const PlayerGameField& field : column.fields)
      if (field.key) keys.push_back(field.key);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"Hero", "K-D", "CS", "Lane", "Gold", "Avg. Gold", "Level", "Avg. Lvl",
                                              "Score", "Result", "Left", "Length", "APM", "Game name", "Game date"}));
  EXPECT_EQ(knownTexts, (std::vector<std::string>{"Storm Spirit", "10-2", "120/9", "3 or more", "9000", "8000", "20",
                                                  "18", "30/25", "Won", "30:00", "1:05:54", "150"}));
  EXPECT_EQ(unknownTexts, (std::vector<std::string>{"Storm Spirit", "", "", "AFK", "9000", "8000", "", "", "", "?",
                                                    "End", "1:05:54", "150"}));
  EXPECT_EQ(kPlayerGameColumns[13].text(known, ""), "dota -ap");
  EXPECT_EQ(keys, (std::vector<std::string>{"hero", "heroNumber", "kills", "deaths", "creepKills", "creepDenies",
                                            "lane", "gold", "averageGold", "level", "averageLevel", "ownScore",
                                            "enemyScore", "result", "leftMs", "lengthMs", "apm", "gameName",
                                            "fileTime"}));
  PlayerGameRow noScore = known;
  noScore.ownScore = noScore.enemyScore = 0;
  EXPECT_EQ(kPlayerGameColumns[8].text(noScore, ""), "");  // 0/0 says nothing
}

// The orders of the columns that are not plain "larger first": unknown figures last both ways
// round of the ratio, "Left" by the time before the end, "Result" not at all.
TEST(PlayerStats, ColumnOrders) {
  auto row = [](int sequence, int kills, int deaths, int own, int enemy, int left) {
    PlayerGameRow r;
    r.sequence = sequence;
    r.kills = kills;
    r.deaths = deaths;
    r.ownScore = own;
    r.enemyScore = enemy;
    r.left = left;
    r.length = 3000;
    r.result = sequence % 3;
    return r;
  };
  const std::vector<PlayerGameRow> rows = {row(0, 3, 1, 10, 10, 1000), row(1, -1, -1, 5, 10, 3000),
                                           row(2, 10, 0, 20, 10, 2000), row(3, 10, 2, 10, 5, 2500)};
  auto order = [&](int column, bool descending) {
    std::vector<PlayerGameRow> sorted = rows;
    SortPlayerGames(sorted, column, descending);
    std::vector<int> sequence;
    for (const PlayerGameRow& r : sorted) sequence.push_back(r.sequence);
    return sequence;
  };
  EXPECT_EQ(order(1, false), (std::vector<int>{2, 3, 0, 1}));  // 10-0, 10-2, 3-1, unknown
  EXPECT_EQ(order(8, false), (std::vector<int>{2, 3, 0, 1}));  // 20/10 and 10/5 by own score, 10/10, 5/10
  EXPECT_EQ(order(10, false), (std::vector<int>{1, 3, 2, 0}));
  EXPECT_EQ(order(9, true), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(order(99, false), (std::vector<int>{0, 1, 2, 3}));  // no such column: sequence order
}

TEST(PlayerStats, TheSameGameSavedTwiceCountsOnce) {
  GameCache cache;
  cache.put(Game(1, {{u"Me", 5, 3, 1, 0, 1}, {u"Foe", 7, 1, 3, 1, 2}}, 1));
  CacheEntry copy = Game(2, {{u"Me", 5, 3, 1, 0, 1}, {u"Foe", 7, 1, 3, 1, 2}}, 1);
  cache.put(copy);
  cache.setGameKey(cache.entry(0).path, 1, 99);
  cache.setGameKey(copy.path, 2, 99);
  EXPECT_EQ(PlayerGames(cache, u"Me").size(), 1u);
  std::vector<LobbyPlayer> lobby(1);
  lobby[0].name = "Me";
  AnalysePlayers(lobby, cache);
  EXPECT_EQ(lobby[0].games, 1);
}

TEST(LobbyAnalysis, PlayedTogetherCountsExactSets) {
  GameCache cache;
  for (int t = 1; t <= 3; ++t)
    cache.put(Game(t, {{u"A", 1, 5, 1, 0, 1}, {u"B", 2, 1, 1, 0, 1}, {u"C", 3, 0, 2, 1, 1}}, 1));
  cache.put(Game(4, {{u"A", 1, 9, 0, 0, 1}, {u"B", 2, 1, 4, 0, 1}, {u"C", 3, 0, 2, 1, 1}, {u"D", 4, 1, 1, 1, 1}}, 2));
  cache.put(Game(5, {{u"D", 4, 1, 1, 0, 1}, {u"E", 5, 1, 1, 1, 1}}, 1));
  std::vector<LobbyPlayer> players(5);
  const char* names[] = {"a", "B", "C", "D", "Nobody"};
  for (int i = 0; i < 5; ++i) players[static_cast<size_t>(i)].name = names[i];
  std::vector<std::string> report = AnalysePlayers(players, cache);
  EXPECT_EQ(report, (std::vector<std::string>{"a, B, C have played 3 games together.",
                                              "a, B, C, D have played 1 games together."}));
  EXPECT_EQ(players[0].games, 4);
  EXPECT_EQ(players[0].bestKills, 9);
  EXPECT_EQ(players[0].bestDeaths, 0);
  EXPECT_EQ(players[0].worstKills, 5);
  EXPECT_EQ(players[0].wonPercent(), 75);
  EXPECT_FALSE(players[4].found());
  // The game at hand alone is not history.
  std::vector<LobbyPlayer> pair(2);
  pair[0].name = "D";
  pair[1].name = "E";
  EXPECT_TRUE(AnalysePlayers(pair, cache, "/r/5.w3g").empty());
  EXPECT_EQ(AnalysePlayers(pair, cache).size(), 1u);
}

// Replays copied into a folder at once carry one file time; they are still different games.
TEST(LobbyAnalysis, DifferentGamesWithOneFileTimeCountApart) {
  GameCache cache;
  const std::filesystem::path folder = test::MakeTempDir("lobby-copies");
  for (int g = 1; g <= 3; ++g) {
    CacheEntry e = Game(g, {{u"A", 1, g, 1, 0, 1}, {u"B", 2, 1, 1, 1, 1}}, 1);
    e.fileTime = 1797274309;
    e.path = (folder / (std::to_string(g) + ".w3g")).string();
    std::ofstream(e.path) << "replay";  // the cache keeps entries of files that exist
    cache.put(e);
    cache.setGameKey(e.path, e.fileTime, 1000 + static_cast<uint64_t>(g));
  }
  std::vector<LobbyPlayer> players(2);
  players[0].name = "A";
  players[1].name = "B";
  EXPECT_EQ(AnalysePlayers(players, cache), std::vector<std::string>{"A, B have played 3 games together."});
  EXPECT_EQ(players[0].games, 3);
  EXPECT_EQ(players[0].bestKills, 3);
  // The game at hand is known by its file, not by its time.
  EXPECT_EQ(AnalysePlayers(players, cache, (folder / "2.w3g").string()).size(), 1u);
}

// The rows a lobby picture gives and the rows of an opened game, as the screenshot analysis lists
// them under "Sentinel", "Scourge" and "Observers".
TEST(LobbyAnalysis, RowsOfAPictureAndOfAGame) {
  auto summary = [](const std::vector<LobbyPlayer>& rows) {
    std::string out;
    for (const LobbyPlayer& r : rows)
      out += std::to_string(r.color) + (LobbyRowName(r).empty() ? "-" : LobbyRowName(r)) + " ";
    return out;
  };
  EXPECT_EQ(summary(LobbyRows()), "1- 2- 3- 4- 5- 7- 8- 9- 10- 11- ");
  LobbyNames names{{{"A"}, {}, {"C"}}};
  names[9].name = "J";
  EXPECT_EQ(summary(LobbyRows(names)), "1A 2- 3C 4- 5- 7- 8- 9- 10- 11J ");  // no observer read: no observer rows
  names[11].name = "Obs";
  EXPECT_EQ(summary(LobbyRows(names)), "1A 2- 3C 4- 5- 7- 8- 9- 10- 11J 12- 12Obs ");
  // A name that could not be read still takes its slot, an observer's too; it is looked up in no
  // game.
  LobbyNames unread;
  unread[1].unreadable = true;
  unread[10].unreadable = true;
  std::vector<LobbyPlayer> rows = LobbyRows(unread);
  EXPECT_EQ(summary(rows), "1- 2(unreadable) 3- 4- 5- 7- 8- 9- 10- 11- 12(unreadable) 12- ");
  EXPECT_TRUE(rows[1].name.empty());
  EXPECT_EQ(LobbySideName(LobbySideOf(12)), std::string("Observers"));

  GameReport game;
  auto add = [&](const char* name, int color, bool computer = false, bool observer = false) {
    PlayerReport& p = game.players.emplace_back();
    p.name = name;
    p.color = color;
    p.isComputer = computer;
    p.isObserver = observer;
  };
  add("Scourge9", 9);
  add("Sentinel3", 3);
  add("Watcher", 0, false, true);
  add("Sentinel1", 1);
  add("Bot", 7, true);
  add("Scourge7", 7);
  EXPECT_EQ(summary(LobbyRowsOfGame(game)), "1- 2- 3- 4- 5- 7- 8- 9- 10- 11- ");  // not DotA: the empty lobby
  game.isDota = true;
  EXPECT_EQ(summary(LobbyRowsOfGame(game)), "1Sentinel1 3Sentinel3 7Scourge7 9Scourge9 12Watcher ");
}

TEST(HeroChart, CountsAndGames) {
  DotaData data;
  data.heroes.resize(4);
  for (int i = 1; i < 4; ++i) {
    data.heroes[static_cast<size_t>(i)].index = i;
    data.heroes[static_cast<size_t>(i)].heroNumber = i * 10;
    data.heroes[static_cast<size_t>(i)].tavern = i == 3 ? 6 : 0;
    data.heroes[static_cast<size_t>(i)].tavernSlot = 5 - i;
  }
  TavernLists taverns = BuildTavernLists(data);
  EXPECT_TRUE(taverns.fixedTaverns);
  EXPECT_EQ(taverns.heroes[0], (std::vector<int>{2, 1}));
  EXPECT_EQ(taverns.heroes[6], (std::vector<int>{3}));
  GameCache cache;
  cache.put(Game(1, {{u"Me", 10, 1, 1, 0, 1}, {u"You", 20, 1, 1, 1, 1}}, 1, "-apem"));
  cache.put(Game(2, {{u"me", 10, -1, -1, 0, 1}, {u"X", 200, 1, 1, 1, 1}}, 1, "-ar"));  // 200 is above 127
  auto counts = CountHeroGames(cache, data, {});
  EXPECT_EQ(counts[10], 2);
  EXPECT_EQ(counts[20], 1);
  EXPECT_EQ(counts[200], 0);
  EXPECT_EQ(CountHeroGames(cache, data, {u"ME", "EM"})[10], 1);
  EXPECT_EQ(CountHeroGames(cache, data, {u"M", ""})[10], 0);             // whole names only
  std::vector<HeroGameRow> games = HeroGames(cache, 10, {u"me", "em"});  // the mode filter does not apply
  ASSERT_EQ(games.size(), 2u);
  EXPECT_EQ(games[0].score, "1/1");
  EXPECT_EQ(games[1].score, "");
  EXPECT_EQ(FirstOwnName(u"Me,Myself I"), u"Me");
}

// Later maps number their taverns beyond 11 (6.84: 17-28); the boxes then take the taverns in
// use, the Sentinel's first, instead of showing twelve empty boxes.
TEST(HeroChart, TavernsBeyondElevenFillTheBoxesBySide) {
  DotaCommonData common;
  for (int t = 0; t < 30; ++t) common.taverns.push_back({std::to_string(t), t >= 17 && t <= 22 ? 1 : 0});
  DotaData data;
  const int taverns[] = {-1, 23, 17, 17, 28, 22, 18, 24};
  data.heroes.resize(std::size(taverns));
  for (int i = 1; i < static_cast<int>(std::size(taverns)); ++i) {
    HeroInfo& hero = data.heroes[static_cast<size_t>(i)];
    hero.index = i;
    hero.heroNumber = i;
    hero.tavern = taverns[i];
    hero.tavernSlot = 10 - i;
  }
  TavernLists lists = BuildTavernLists(data, &common);
  EXPECT_FALSE(lists.fixedTaverns);
  EXPECT_EQ(lists.tavern, (std::array<int, kChartTaverns>{17, 18, 22, -1, -1, -1, 23, 24, 28, -1, -1, -1}));
  EXPECT_EQ(lists.heroes[0], (std::vector<int>{3, 2}));  // by tavern slot
  EXPECT_EQ(lists.heroes[2], (std::vector<int>{5}));
  EXPECT_EQ(lists.heroes[8], (std::vector<int>{4}));
  EXPECT_TRUE(lists.heroes[3].empty());
}

}  // namespace
}  // namespace vantor
