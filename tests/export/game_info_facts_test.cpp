// The game info page's texts: the facts list, the matchup line and a player's figures.

#include "export/game_info_facts.h"

#include <gtest/gtest.h>

#include "export/report_facts.h"
#include "report_game.h"

namespace vantor {
namespace {

using test::ReportGame;

std::string FactValue(const std::vector<GameFact>& facts, std::string_view field) {
  for (const GameFact& fact : facts)
    if (fact.field == field) return fact.value;
  return "<none>";
}

TEST(GameInfoFactsTest, FactsOfAFinishedDotaGame) {
  ReportGame g;
  const std::vector<GameFact> facts = GameInfoFacts(*g.replay, g.model());
  std::vector<std::string> fields;
  for (const GameFact& fact : facts) fields.push_back(fact.field);
  // Compares the whole list at once, so a row that is missing, added or moved fails here and the
  // lookups below need only check values.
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

// A code of 0 or below drops the Players row, even where the Winner row still names a side judged
// by other means. Code 7 does the reverse: the Winner row is gone and Players stays.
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
    // A new game for each case, so one case's winner code can't reach the next.
    ReportGame g;
    g.replay->mapEvents.mapWinner = c.code;
    const std::vector<GameFact> facts = GameInfoFacts(*g.replay, g.model());
    EXPECT_EQ(FactValue(facts, "Winner"), c.winner) << c.code;
    EXPECT_EQ(FactValue(facts, "Players") != "<none>", c.scoreRows) << c.code;
  }
}

TEST(GameInfoFactsTest, TheSaverQuitAfterTheMapEndedTheGame) {
  ReportGame g;
  // 2,525,000 ms is 42:05, while endTime stays at 2,400,000 ms, the 40:00 before the bracket.
  g.replay->mapEndTime = 42 * 60000 + 5000;  // the stream went on after the winner report
  EXPECT_EQ(FactValue(GameInfoFacts(*g.replay, g.model()), "Game length"), "40:00 (saver quit at 42:05)");
}

TEST(GameInfoFactsTest, MatchupTakesTheAbbreviationElseTheShortNameAndLeavesObserversOut) {
  ReportGame g;
  const GameReport report = g.model();
  const ReportHero* hero = HeroOf(*report.player(1));
  ASSERT_NE(hero, nullptr);
  // Bob has no hero record, so his name stands without brackets, and Obs must not appear on either
  // side.
  EXPECT_EQ(MatchupText(report, nullptr), "Ann (" + hero->shortName + ") VS Bob");
  // The table is keyed by hero number, so its line is built from the hero found above and holds
  // whatever number the fixture gives it.
  const DotaCommonData common =
      DotaCommonData::Parse("[ABBREVIATION]\r\n" + std::to_string(hero->heroNumber) + ",SW\r\n");
  EXPECT_EQ(MatchupText(report, &common), "Ann (SW) VS Bob");
  EXPECT_EQ(MatchupText(report, &common), MatchupText(report, &common));  // pressed twice, the same text
}

TEST(GameInfoFactsTest, PlayerFiguresTheMapDidNotReportReadAsUnknown) {
  ReportGame g;
  // Clears the assists bit alone, so kills and deaths stay known and the KDA text is still written
  // with a gap in it.
  g.replay->mapEvents.reportedFigures &= ~kFigureAssists;
  GameReport report = g.model();
  const std::string line = PlayerStatsLine(report, *report.player(1));
  EXPECT_NE(line.find("KDA: "), std::string::npos) << line;
  EXPECT_NE(line.find("-?, CS"), std::string::npos) << line;  // assists unknown, not 0
  EXPECT_NE(line.find("left: End"), std::string::npos) << line;

  g.replay->mapEvents.reportedFigures = 0;
  // The report is built again, since the flags changed in the replay after the first one was made.
  report = g.model();
  // With no figure reported the KDA part disappears altogether instead of showing three question
  // marks.
  EXPECT_EQ(PlayerStatsLine(report, *report.player(1)).find("KDA"), std::string::npos);
}

}  // namespace
}  // namespace vantor
