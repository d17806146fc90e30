// Gold and experience timelines, team totals and graph scales.

#include <gtest/gtest.h>

#include "analysis/hero_builds.h"
#include "analysis/timelines.h"
#include "support/build_game.h"

namespace vantor {
namespace {

using test::FixtureData684;
using test::ItemIndex;

struct Game {
  std::unique_ptr<Replay> replay = std::make_unique<Replay>();
  ReplayPlayer& player;
  Game() : player(replay->player(1)) {
    player.id = 1;
    player.slotStatus = 2;
    player.color = 1;
    player.build.mapHero = HeroRecordForReport(*replay, 0, 1);
    replay->playerOrder[0] = 1;
    replay->playerCount = 1;
  }
};

TEST(Timelines, ExperienceTable) {
  const int32_t expected[] = {0,     200,   500,   900,   1400,  2000,  2700,  3500,  4400,
                              5400,  6500,  7700,  9000,  10400, 11900, 13500, 15200, 17000,
                              18900, 20900, 23000, 25200, 27500, 29900, 32400};
  for (int level = 1; level <= 25; ++level) EXPECT_EQ(ExperienceForLevel(level), expected[level - 1]);
  EXPECT_EQ(ExperienceForLevel(1000), 32400);
  EXPECT_EQ(ExperienceForLevel(-3), 0);
}

TEST(Timelines, ExperienceTimesMadeNonDecreasingAndFlatToTheLeave) {
  Game g;
  g.player.leaveTime = 1200000;
  g.player.mapStats.level = 6;
  const GameTime times[] = {0, 60000, 120000, 180000, 310000, 300000};  // level 5 read after level 6
  for (int k = 0; k < 6; ++k) g.player.mapStats.levelTimes[static_cast<size_t>(k)] = times[k];
  auto points = ExperienceTimeline(*g.replay, g.player);
  ASSERT_EQ(points.size(), 8u);
  EXPECT_EQ(points[5].time, 300000);  // level 5 drawn at 5:00
  EXPECT_EQ(points[5].experience, 1400);
  EXPECT_EQ(points[6].time, 300000);
  EXPECT_EQ(points[6].experience, 2000);
  EXPECT_EQ(points[7].time, 1200000);  // flat to the leave time
  EXPECT_EQ(points[7].experience, 2000);
  for (const auto& p : points) EXPECT_FALSE(p.afterLeave);

  // A level reached after leaving is drawn dashed; then no flat piece.
  g.player.leaveTime = 300000;
  points = ExperienceTimeline(*g.replay, g.player);
  ASSERT_EQ(points.size(), 7u);
  EXPECT_FALSE(points[5].afterLeave);
  EXPECT_FALSE(points[6].afterLeave);
  g.player.mapStats.levelTimes[5] = 400000;
  points = ExperienceTimeline(*g.replay, g.player);
  EXPECT_TRUE(points.back().afterLeave);

  // Without the map's levels: the resolved build; a hero-less player has no line.
  g.player.mapStats.level = 1;
  HeroRecord& hero = g.replay->builds.heroes[0];
  hero.levelCount = 2;
  hero.levelTime[0] = 1000;
  hero.levelTime[1] = 2000;
  points = ExperienceTimeline(*g.replay, g.player);
  ASSERT_EQ(points.size(), 4u);
  EXPECT_EQ(points[2].experience, 200);
  g.player.build.mapHero = -1;
  EXPECT_TRUE(ExperienceTimeline(*g.replay, g.player).empty());
}

void Buy(ReplayPlayer& p, const char* item, GameTime t) {
  auto& b = p.build.itemBuild;
  b.purchases[static_cast<size_t>(b.count++)] = {ItemIndex(FixtureData684(), item), t};
}

TEST(Timelines, GoldStepsBackThroughThePurchases) {
  Game g;
  g.player.leaveTime = 1200000;
  Buy(g.player, "Boots of Speed", 300000);   // 500
  Buy(g.player, "Gloves of Haste", 600000);  // 500
  g.player.mapStats.gold = 200;
  g.player.build.buildCost = 1200;
  GoldLine line = GoldTimeline(*g.replay, g.player, FixtureData684(), true);
  ASSERT_EQ(line.segments.size(), 3u);
  EXPECT_EQ(line.segments[0].start, 600000);
  EXPECT_EQ(line.segments[0].end, 1200000);
  EXPECT_EQ(line.segments[0].startValue, 1000);
  EXPECT_EQ(line.segments[0].endValue, 1200);
  EXPECT_EQ(line.segments[1].start, 300000);
  EXPECT_EQ(line.segments[1].startValue, 500);
  EXPECT_EQ(line.segments[2].start, 0);
  EXPECT_EQ(line.segments[2].startValue, 0);

  // Without map statistics the last piece is flat from the last purchase to the leave time.
  g.player.mapStats.gold = 0;
  g.player.build.buildCost = 1000;
  line = GoldTimeline(*g.replay, g.player, FixtureData684(), true);
  EXPECT_EQ(line.segments[0].startValue, line.segments[0].endValue);
}

TEST(Timelines, SmoothingSkipsSteepCorners) {
  Game g;
  g.player.leaveTime = 1200000;
  Buy(g.player, "Boots of Speed", 300000);       // 500 at 5:00
  Buy(g.player, "Power Treads", 600000);         // 1150 at 10:00
  Buy(g.player, "Guardian Crown", 630000);       // 1095 30 s later: too steep from 10:00
  g.player.build.buildCost = 500 + 1150 + 1095;
  GoldLine smooth = GoldTimeline(*g.replay, g.player, FixtureData684(), true);
  GoldLine raw = GoldTimeline(*g.replay, g.player, FixtureData684(), false);
  ASSERT_EQ(raw.segments.size(), 4u);
  ASSERT_EQ(smooth.segments.size(), 3u);
  EXPECT_EQ(smooth.segments[1].start, 300000);  // runs back past the 10:00 corner
  EXPECT_EQ(smooth.segments[1].end, 630000);
  EXPECT_EQ(smooth.segments.back().start, 0);   // the start is always kept
}

TEST(Timelines, TeamTotalsAndScales) {
  GoldLine a;
  a.buildCost = 1000;
  a.segments = {{600000, 1200000, 500, 1000}, {0, 600000, 0, 500}};
  GoldLine b;
  b.buildCost = 300;
  b.segments = {{0, 300000, 0, 300}};
  GoldLine none;  // no hero: his build cost throughout
  none.buildCost = 50;
  GoldLine zero;  // two purchases at the same moment: a piece without length
  zero.buildCost = 10;
  zero.segments = {{5000, 5000, 0, 10}, {0, 5000, 0, 0}};
  const GoldLine lines[] = {a, b, none, zero};
  auto total = TeamGoldTotal(lines);
  ASSERT_EQ(total.size(), 5u);  // 0, 5000, 300000, 600000, 1200000
  EXPECT_EQ(total[0].time, 0);
  EXPECT_EQ(total[0].value, 0 + 0 + 50 + 0);
  EXPECT_EQ(total[2].time, 300000);
  EXPECT_EQ(total[2].value, 250 + 300 + 50 + 10);
  EXPECT_EQ(total[4].value, 1000 + 300 + 50 + 10);

  Game g;
  const uint8_t ids[] = {1};
  EXPECT_EQ(ExperienceScale(*g.replay, ids), 1);  // everyone at level 1 or without a hero
  EXPECT_EQ(GoldScale(*g.replay, ids), 1);
  g.player.mapStats.level = 11;
  g.player.build.buildCost = 2500;
  EXPECT_EQ(ExperienceScale(*g.replay, ids), 6500);
  EXPECT_EQ(GoldScale(*g.replay, ids), 2500);
  // A team total scales the graph only while it is shown.
  const int64_t sentinelTotal[] = {4000};
  EXPECT_EQ(GoldScale(*g.replay, ids, sentinelTotal), 4000);
}

}  // namespace
}  // namespace vantor
