// Action categories, APM, the APM graph series and the longest idle period.

#include <gtest/gtest.h>

#include "analysis/action_stats.h"
#include "support/build_game.h"

namespace vantor {
namespace {

std::unique_ptr<Replay> OnePlayer(GameTime leaveTime, std::vector<GameTime> records) {
  auto r = std::make_unique<Replay>();
  ReplayPlayer& p = r->player(1);
  p.id = 1;
  p.slotStatus = 2;
  p.orderIndex = 0;
  p.leaveTime = leaveTime;
  r->playerOrder[0] = 1;
  r->playerCount = 1;
  for (GameTime t : records) r->actions[0].push_back(ActionRecord{kActionSelect, 0, 0, 0, 0, 0, t, 0});
  return r;
}

TEST(ActionStats, ApmOverTheStay) {
  ReplayPlayer p;
  p.actionCount = 500;
  p.leaveTime = 600000;
  EXPECT_EQ(ApmOf(p), 50u);
  p.leaveTime = 0;
  EXPECT_FALSE(ApmOf(p).has_value());
}

TEST(ActionStats, CategoriesAndOther) {
  ReplayPlayer p;
  p.actionCount = 100;
  p.rightClicks = 10;
  p.selects = 20;
  p.escPresses = 5;
  p.itemGives = 1;
  EXPECT_EQ(ActionCategoryName(0), "Right click");
  EXPECT_EQ(ActionCategoryName(7), "Give item / drop item");
  EXPECT_EQ(ActionCategoryName(9), "Other");
  EXPECT_EQ(ActionCategoryName(10), "");
  EXPECT_EQ(ActionCategoryCount(p, 1), 20u);
  EXPECT_EQ(ActionCategoryCount(p, 8), 5u);
  EXPECT_EQ(ActionCategoryCount(p, 9), 64u);
  EXPECT_EQ(ActionCategoryCount(p, -1), 0u);
}

TEST(ActionStats, AbilityWithoutTargetIsOtherAndNotInTheGraph) {
  test::DotaGame game;
  game.at(1000, 1, test::LearnOrBuy(TextToObjectId("AW01")))
      .at(2000, 1, test::RightClick(0, 0))
      .until(600000);
  auto load = test::LoadWithOptions(game.file(), {});
  ASSERT_TRUE(load->ok) << load->error;
  const Replay& r = *load->replay;
  const ReplayPlayer& p = r.player(1);
  EXPECT_EQ(p.actionCount, 2u);
  EXPECT_EQ(p.build.otherActions, 1u);
  EXPECT_EQ(ActionCategoryCount(p, 9), 1u);
  EXPECT_EQ(r.actions[static_cast<size_t>(p.orderIndex)].size(), 1u);
  // Stayed to the end: the leave time is the end of the game.
  EXPECT_EQ(p.leaveTime, r.endTime);
}

TEST(ActionStats, ApmSeriesBins) {
  // 10 minutes on a 230-pixel graph: 100 bins of 6 seconds.
  auto r = OnePlayer(600000, {0, 1000, 5999, 6000, 599999});
  auto graph = ApmSeries(*r, 1, 230);
  ASSERT_TRUE(graph.has_value());
  EXPECT_EQ(graph->binWidth, 6000u);
  ASSERT_EQ(graph->rates.size(), 100u);
  EXPECT_EQ(graph->rates[0], 30u);  // three actions in six seconds
  EXPECT_EQ(graph->rates[1], 10u);
  EXPECT_EQ(graph->rates[2], 0u);
  EXPECT_EQ(graph->rates[99], 10u);
  EXPECT_EQ(graph->maxRate, 30u);

  EXPECT_FALSE(ApmSeries(*r, 1, 100).has_value());                   // too narrow
  EXPECT_FALSE(ApmSeries(*OnePlayer(600000, {}), 1, 230).has_value());  // nothing to draw
  EXPECT_FALSE(ApmSeries(*OnePlayer(0, {0}), 1, 230).has_value());      // no stay
  EXPECT_FALSE(ApmSeries(*OnePlayer(50, {0, 10}), 1, 230).has_value()); // bins under 1 ms
  auto stray = OnePlayer(600000, {1000, 2000000000});  // a record far past the stay
  graph = ApmSeries(*stray, 1, 230);
  ASSERT_TRUE(graph.has_value());
  EXPECT_LE(graph->rates.size(), 101u);
  // Only the player listed at his orderIndex.
  r->playerOrder[0] = 2;
  EXPECT_FALSE(ApmSeries(*r, 1, 230).has_value());
}

TEST(ActionStats, LongestIdle) {
  struct Case {
    GameTime leave;
    std::vector<GameTime> records;
    GameTime duration, start;
  } cases[] = {
      {600000, {}, 600000, 0},                       // no record: the whole stay from 0:00
      {600000, {100000, 200000, 300000}, 300000, 300000},
      {600000, {100000, 200000, 500000}, 300000, 200000},
      {400000, {100000, 200000, 300000}, 100000, 0},  // equal gaps: the earliest
  };
  for (const Case& c : cases) {
    auto r = OnePlayer(c.leave, c.records);
    const IdlePeriod idle = LongestIdle(*r, 1);
    EXPECT_EQ(idle.duration, c.duration);
    EXPECT_EQ(idle.start, c.start);
  }
}

}  // namespace
}  // namespace vantor
