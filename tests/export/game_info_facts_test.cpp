// The game info page's texts: the facts list, the matchup line, a player's figures, when he left,
// and the figures the players' list has columns for.

#include "export/game_info_facts.h"

#include <gtest/gtest.h>

#include "export/report_facts.h"
#include "report_game.h"

namespace vantor {
namespace {

using test::ReportGame;

// Returns the value of the first row with this field. The marker for an absent row keeps it
// distinct from a row whose value is empty.
std::string FactValue(const std::vector<GameFact>& facts, std::string_view field) {
  for (const GameFact& fact : facts)
    if (fact.field == field) return fact.value;
  return "<none>";
}

// The whole field list is compared, so a new, missing or moved row fails the test. The values come
// from the unchanged ReportGame, which the later tests alter one detail at a time.
TEST(GameInfoFactsTest, FactsOfAFinishedDotaGame) {
  ReportGame g;
  const std::vector<GameFact> facts = GameInfoFacts(*g.replay, g.model());
  std::vector<std::string> fields;
  for (const GameFact& fact : facts) fields.push_back(fact.field);
  EXPECT_EQ(fields, (std::vector<std::string>{"Replay saved", "Patch version", "Map name", "Map location", "Game name",
                                              "Game mode", "Host name", "Replay saver", "Game length", "Players",
                                              "Game score (may be wrong)", "Winner", "Observers"}));
  EXPECT_EQ(FactValue(facts, "Map name"), "DotA v6.84c.w3x");
  EXPECT_EQ(FactValue(facts, "Map location"), "Maps\\Download\\");
  EXPECT_EQ(FactValue(facts, "Players"), "1v1");
  EXPECT_EQ(FactValue(facts, "Winner"), "Sentinel");
  EXPECT_EQ(FactValue(facts, "Observers"), "Obs");
  EXPECT_EQ(FactValue(facts, "Replay saver"), "Unknown");
  EXPECT_EQ(FactValue(facts, "Game length"), "40:00");
}

// Positive codes come from a known winner and keep the Players row; 0 and the negative codes,
// which are guesses from chat or position, drop it. Code 7 names no side, so the Winner row is
// missing while Players stays.
TEST(GameInfoFactsTest, WinnerCodesAndTheRowsThatNeedAKnownWinner) {
  const struct {
    int32_t code;
    const char* winner;
    bool scoreRows;
  } cases[] = {
      {2, "Scourge", true},
      {0, "Unknown", false},
      {-1, "Sentinel (judging by chat)", false},
      {-4, "Scourge (judging by position)", false},
      {7, "<none>", true},
  };
  for (const auto& c : cases) {
    // A fresh game for each code, set before model() is called, so that the replay and the report
    // agree on the winner.
    ReportGame g;
    g.replay->mapEvents.mapWinner = c.code;
    const std::vector<GameFact> facts = GameInfoFacts(*g.replay, g.model());
    EXPECT_EQ(FactValue(facts, "Winner"), c.winner) << c.code;
    EXPECT_EQ(FactValue(facts, "Players") != "<none>", c.scoreRows) << c.code;
  }
}

TEST(GameInfoFactsTest, TheSaverQuitAfterTheMapEndedTheGame) {
  // The unchanged game reads plain 40:00. Here 42 * 60000 + 5000 ms is 42:05, and that later time
  // is added in brackets while the length itself stays 40:00.
  ReportGame g;
  g.replay->mapEndTime = 42 * 60000 + 5000;  // the stream went on after the winner report
  EXPECT_EQ(FactValue(GameInfoFacts(*g.replay, g.model()), "Game length"), "40:00 (saver quit at 42:05)");
}

TEST(GameInfoFactsTest, MatchupTakesTheAbbreviationElseTheShortNameAndLeavesObserversOut) {
  ReportGame g;
  const GameReport report = g.model();
  const ReportHero* hero = HeroOf(*report.player(1));
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(MatchupText(report, nullptr), "Ann (" + hero->shortName + ") VS Bob");
  // The abbreviation table is keyed by hero number, so the line is built from the hero the fixture
  // really has. Without a table, as in the call above, the short name is used.
  const DotaCommonData common =
      DotaCommonData::Parse("[ABBREVIATION]\r\n" + std::to_string(hero->heroNumber) + ",SW\r\n");
  EXPECT_EQ(MatchupText(report, &common), "Ann (SW) VS Bob");
  EXPECT_EQ(MatchupText(report, &common), MatchupText(report, &common));  // pressed twice, the same text
}

TEST(GameInfoFactsTest, PlayerFiguresTheMapDidNotReportReadAsUnknown) {
  ReportGame g;
  // Clears only the assists bit, so the KDA text must stay with a question mark in its third
  // place.
  g.replay->mapEvents.reportedFigures &= ~kFigureAssists;
  GameReport report = g.model();
  const std::string line = PlayerStatsLine(report, *report.player(1));
  EXPECT_NE(line.find("KDA: "), std::string::npos) << line;
  EXPECT_NE(line.find("-?, CS"), std::string::npos) << line;  // assists unknown, not 0
  EXPECT_NE(line.find("left: End"), std::string::npos) << line;

  g.replay->mapEvents.reportedFigures = 0;
  // The report has to be built again to pick up the changed bits. With no figure reported, the KDA
  // part disappears altogether.
  report = g.model();
  EXPECT_EQ(PlayerStatsLine(report, *report.player(1)).find("KDA"), std::string::npos);
}

// Only a leave before the end of the game shows a time: 31 * 60000 + 35000 ms reads 31:35, while a
// leave at exactly 40 minutes reads End. Id 200 reads End even with a leave at 5 minutes.
TEST(GameInfoFactsTest, LeaveTimeOrEnd) {
  GameReport game;
  game.length = 40 * 60000;
  const struct {
    uint8_t id;
    bool hasLeft;
    GameTime leaveTime;
    const char* text;
  } cases[] = {
      {1, false, kNeverTime, "End"},
      {1, true, 31 * 60000 + 35000, "31:35"},
      {1, true, 40 * 60000, "End"},  // left as the replay ends
      {200, true, 5 * 60000, "End"},
  };
  for (const auto& c : cases) {
    PlayerReport p;
    p.id = c.id;
    p.hasLeft = c.hasLeft;
    p.leaveTime = c.leaveTime;
    // The cast prints the id as a number; a uint8_t would be streamed as a character.
    EXPECT_EQ(LeaveText(game, p), c.text) << int(c.id) << " " << c.leaveTime;
  }
  // The game is made longer so that this leave still falls before its end. At 65 minutes 36
  // seconds the text carries hours, 1:05:36 and not 65:36.
  game.length = 70 * 60000;
  PlayerReport late;
  late.id = 2;
  late.hasLeft = true;
  late.leaveTime = 65 * 60000 + 36000;
  EXPECT_EQ(LeaveText(game, late), "1:05:36");
}

// Without statistics from the map, kills and creep denies still get a column, but assists and
// neutral kills do not. Those two are listed once statsFromMap is set.
TEST(GameInfoFactsTest, FigureColumnsFollowTheReportedStatistics) {
  const struct {
    ReportedFigure figure;
    bool statsFromMap;
    bool listed;
  } cases[] = {
      {kFigureKills, false, true},        {kFigureCreepDenies, false, true},
      {kFigureAssists, false, false},     {kFigureNeutralKills, false, false},
      {kFigureAssists, true, true},       {kFigureNeutralKills, true, true},
  };
  for (const auto& c : cases) {
    GameReport game;
    game.isDota = true;
    game.statsFromMap = c.statsFromMap;
    EXPECT_EQ(ListsFigure(game, c.figure), c.listed) << c.figure << " " << c.statsFromMap;
  }
}

}  // namespace
}  // namespace vantor
