// The game report of a DotA game: the draft in the order it was made, building names, the
// winner resolved once, and statistics the map did not report left unknown.

#include "export/game_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/dota_game.h"

namespace vantor {
namespace {

std::vector<std::string> Heroes(const std::vector<DraftEntry>& entries) {
  std::vector<std::string> out;
  for (const DraftEntry& e : entries) out.push_back((e.side == 0 ? "S:" : "U:") + e.hero.name);
  return out;
}

// Picks: one of the side drafting first, then two of each side in turn. Bans alternate; when a
// side has no bans left, the other side's follow in order.
TEST(GameReport, DraftInTheOrderItWasMade) {
  test::DotaGame game;
  game.store(1000, "Data", "Ban7", 4)  // the Scourge drafts first
      .store(1100, "Data", "Ban1", 1)
      .store(1200, "Data", "Ban2", 2)
      .store(1300, "Data", "Ban3", 3)
      .store(2000, "Data", "Pick1", 1)
      .store(2000, "Data", "Pick2", 2)
      .store(2000, "Data", "Pick3", 3)
      .store(2000, "Data", "Pick7", 4)
      .store(2000, "Data", "Pick8", 5)
      .store(2000, "Data", "Pick9", 6);
  auto load = test::LoadDota(game.until(5000).file());
  ASSERT_TRUE(load->ok) << load->error;
  const GameReport report = BuildGameReport(*load->replay);
  EXPECT_EQ(report.draft.firstSide, 1);
  EXPECT_EQ(Heroes(report.draft.bans),
            (std::vector<std::string>{"U:Night Stalker", "S:Storm Walker", "S:Iron Guard", "S:Moonblade"}));
  EXPECT_EQ(Heroes(report.draft.picks), (std::vector<std::string>{"U:Night Stalker", "S:Storm Walker", "S:Iron Guard",
                                                                  "U:Frost Witch", "U:Grave Lord", "S:Moonblade"}));
  EXPECT_EQ(report.draft.captains[0], 1);
  EXPECT_EQ(report.draft.captains[1], 6);
}

// The fit row rounds, but says 100% only when every click is known.
TEST(GameReport, VersionFitIsNeverRoundedUpToAll) {
  test::DotaGame game;
  auto load = test::LoadDota(game.until(5000).file());
  ASSERT_TRUE(load->ok) << load->error;
  Replay& r = *load->replay;
  r.dotaVersionSource = DotaVersionSource::kContent;
  const struct {
    int known, seen;
    const char* grounds;
  } cases[] = {
      {654, 656, "content: 654 of 656 learn and buy clicks known, 99%"},
      {656, 656, "content: 656 of 656 learn and buy clicks known, 100%"},
      {1, 3, "content: 1 of 3 learn and buy clicks known, 33%"},
      {0, 0, "content"},
  };
  for (const auto& c : cases) {
    r.builds.tableClicksKnown = c.known;
    r.builds.tableClicks = c.seen;
    const GameReport report = BuildGameReport(r);
    EXPECT_EQ(report.dotaVersionGrounds, c.grounds);
    EXPECT_EQ(report.dotaVersionFit.has_value(), c.seen > 0);
  }
}

TEST(GameReport, BuildingsByName) {
  struct Case {
    const char* key;
    const char* name;
  } cases[] = {
      {"Tower011", "Sentinel middle level 1 tower"}, {"Tower132", "Scourge bottom level 3 tower"},  // side, level, lane
      {"Tower040", "Sentinel level 4 tower"},        {"Rax000", "Sentinel top melee barracks"},     // side, lane, kind
      {"Rax121", "Scourge bottom ranged barracks"},
  };
  for (const Case& c : cases) {
    test::DotaGame game;
    game.store(60000, "Data", c.key, 7);
    auto load = test::LoadDota(game.until(70000).file());
    ASSERT_TRUE(load->ok) << load->error;
    const GameReport report = BuildGameReport(*load->replay);
    ASSERT_EQ(report.buildingKills.size(), 1u) << c.key;
    EXPECT_EQ(report.buildingKills[0].name, c.name) << c.key;
    EXPECT_EQ(report.buildingKills[0].time, 60000) << c.key;
  }
}

// A map that reports only hero kills: kills and deaths are known (0 for a player without any),
// the other figures are not; the kill matrix lists the other side's players.
TEST(GameReport, OnlyReportedFiguresAreKnown) {
  test::DotaGame game;
  game.store(300000, "Data", "Hero7", 1).store(400000, "Global", "Winner", 2);
  auto load = test::LoadDota(game.until(410000).file());
  ASSERT_TRUE(load->ok) << load->error;
  const GameReport report = BuildGameReport(*load->replay);
  const PlayerReport* p1 = report.player(1);
  const PlayerReport* p2 = report.player(2);
  ASSERT_TRUE(p1 && p2);
  EXPECT_EQ(p1->kills, 1);
  EXPECT_EQ(p2->kills, 0);
  EXPECT_EQ(p2->deaths, 0);
  EXPECT_FALSE(p1->assists);
  EXPECT_FALSE(p1->creepKills);
  EXPECT_FALSE(p1->gold);
  ASSERT_EQ(p1->killMatrix.size(), 5u);
  EXPECT_EQ(p1->killMatrix[0].playerId, 6);
  EXPECT_EQ(p1->killMatrix[0].kills, 1u);
  EXPECT_EQ(report.player(6)->deathTimes, std::vector<GameTime>{300000});
  // The map's winner report decides, once, for every front end.
  EXPECT_EQ(report.winnerTeam, 1);
  EXPECT_EQ(report.winnerSource, WinnerSource::kMap);
  EXPECT_EQ(report.mapEndTime, 400000);
  EXPECT_EQ(report.length, 400000);
}

}  // namespace
}  // namespace vantor
