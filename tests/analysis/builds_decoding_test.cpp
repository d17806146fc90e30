// Heroes, skill clicks, purchases, wards and right-click samples as the action stream is read.

#include <gtest/gtest.h>

#include "analysis/hero_builds.h"
#include "support/build_game.h"

namespace vantor {
namespace {

using test::DotaGame;
using test::LearnOrBuy;
using test::LoadWithOptions;
using test::RightClick;
using test::SelectUnit;
using test::UseItemAt;

ObjectId Id(const char* text) { return TextToObjectId(text); }

const HeroRecord* HeroOf(const Replay& replay, uint8_t playerId) {
  const int32_t index = replay.player(playerId).build.mapHero;
  if (index < 0 || static_cast<size_t>(index) >= replay.builds.heroes.size()) return nullptr;
  return &replay.builds.heroes[static_cast<size_t>(index)];
}

TEST(BuildsDecoding, SelectedHeroBecomesThePlayersHeroWithItsSkills) {
  DotaGame game;
  game.at(1000, 1, SelectUnit(Id("HW01"), 0x100))   // Storm Walker
      .at(1500, 6, SelectUnit(Id("UN01"), 0x200))   // Night Stalker
      .at(60000, 1, LearnOrBuy(Id("AW01")))
      .at(61000, 6, LearnOrBuy(Id("AN02")))
      .at(120000, 1, LearnOrBuy(Id("AW02")))
      .at(180000, 1, LearnOrBuy(Id("Aamk")))  // attribute bonus, shared by every hero
      .until(200000);
  auto load = LoadWithOptions(game.file(), {});
  ASSERT_TRUE(load->ok) << load->error;
  const Replay& r = *load->replay;
  const DotaData& data = *load->replay->dotaData;
  ASSERT_EQ(r.builds.heroes.size(), 2u);
  const HeroRecord* storm = HeroOf(r, 1);
  const HeroRecord* night = HeroOf(r, 6);
  ASSERT_TRUE(storm && night);
  EXPECT_EQ(data.HeroByIndex(storm->heroType)->name, "Storm Walker");
  EXPECT_EQ(storm->team, 0);
  EXPECT_EQ(night->team, 1);
  EXPECT_EQ(storm->unitHandle[0], 0x100u);
  ASSERT_EQ(storm->skillClickCount, 3);
  EXPECT_EQ(storm->levelCount, 3);
  EXPECT_EQ(data.AbilityByIndex(storm->skillAtLevel[0])->name, "Static Bolt");
  EXPECT_EQ(data.AbilityByIndex(storm->skillAtLevel[1])->name, "Storm Gust");
  EXPECT_EQ(data.AbilityByIndex(storm->skillAtLevel[2])->name, "Attribute Bonus");
  EXPECT_EQ(storm->levelTime[2], 180000);
  EXPECT_EQ(night->levelCount, 1);
  // Actions while the hero was current count for it (three learn clicks by player 1).
  EXPECT_EQ(storm->actionCounts[r.player(1).orderIndex], 3u);
  // Nobody else had a hero: no record for the others.
  EXPECT_EQ(r.player(2).build.mapHero, -1);
}

// A learn click goes to the hero the clicking player had selected, and only into that player's
// own build; clicks that fit no hero of his are kept aside with the reason.
TEST(BuildsDecoding, LearnClicksBelongToTheClickersSelectedHero) {
  DotaGame game;
  game.at(1000, 1, SelectUnit(Id("HW01"), 0x100))   // Storm Walker
      .at(1500, 2, SelectUnit(Id("HG01"), 0x300))   // Iron Guard, an ally
      .at(2000, 5, SelectUnit(Id("H500"), 0x500))   // a hero the tables do not know
      .at(2500, 4, SelectUnit(Id("KODO"), 0x600))   // a hero-class unit nobody learns on
      .at(60000, 1, LearnOrBuy(Id("AW01")))
      .at(61000, 2, LearnOrBuy(Id("AG01")))
      .at(62000, 2, LearnOrBuy(Id("AW02")))          // Storm Walker's skill on Iron Guard
      .at(63000, 2, SelectUnit(Id("HW01"), 0x100))  // the ally's hero selected ...
      .at(64000, 2, LearnOrBuy(Id("AW03")))          // ... and a click on it
      .at(65000, 3, LearnOrBuy(Id("AG02")))          // nothing selected
      .at(66000, 5, LearnOrBuy(Id("AZ01")))          // a skill the tables do not know
      .at(70000, 2, SelectUnit(Id("HG01"), 0x300))
      .at(71000, 2, LearnOrBuy(Id("I007")))
      .at(130000, 5, LearnOrBuy(Id("AZ01")))
      .until(200000);
  auto load = LoadWithOptions(game.file(), {});
  ASSERT_TRUE(load->ok) << load->error;
  const Replay& r = *load->replay;
  const DotaData& data = *r.dotaData;
  EXPECT_FALSE(r.builds.skillMixing);

  const HeroRecord* storm = HeroOf(r, 1);
  ASSERT_TRUE(storm);
  ASSERT_EQ(storm->levelCount, 1);  // the old rule gave him player 2's Storm Gust and Overcharge
  EXPECT_EQ(data.AbilityByIndex(storm->skillAtLevel[0])->name, "Static Bolt");

  const HeroRecord* iron = HeroOf(r, 2);
  ASSERT_TRUE(iron);
  EXPECT_EQ(data.HeroByIndex(iron->heroType)->name, "Iron Guard");
  EXPECT_EQ(iron->levelCount, 1);

  const HeroRecord* unknown = HeroOf(r, 5);
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->heroType, 0);
  EXPECT_EQ(unknown->unitType, Id("H500"));
  EXPECT_EQ(unknown->levelCount, 3);  // one unknown skill, at levels 1 and 3
  EXPECT_EQ(unknown->skillClicks[0].id, Id("AZ01"));
  EXPECT_EQ(r.player(4).build.mapHero, -1);  // selected, never learned on: no hero

  struct Expected {
    uint8_t player;
    const char* id;
    SkillRejection reason;
  } expected[] = {
      {2, "AW02", SkillRejection::kNotHeroSkill},
      {2, "AW03", SkillRejection::kNotOwnHero},
      {3, "AG02", SkillRejection::kNoHero},
  };
  ASSERT_EQ(r.builds.rejectedSkills.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].id);
    EXPECT_EQ(r.builds.rejectedSkills[i].playerId, expected[i].player);
    EXPECT_EQ(r.builds.rejectedSkills[i].id, Id(expected[i].id));
    EXPECT_EQ(r.builds.rejectedSkills[i].reason, expected[i].reason);
  }
}

// In a skill-mixing game every hero learns other heroes' skills, and each skill has its own
// levels: two first-slot skills take four points each.
TEST(BuildsDecoding, SkillMixingKeepsEverySkillWithItsOwnLevels) {
  DotaGame game;
  game.at(1000, 1, SelectUnit(Id("HW01"), 0x100)).at(1500, 6, SelectUnit(Id("UN01"), 0x200));
  const char* storm[] = {"AW01", "AG01", "AW01", "AG01", "AW01", "AG01", "AW01", "AG01", "AG01"};
  const char* night[] = {"AF01", "AN01", "AF01", "AN01"};
  for (int i = 0; i < 9; ++i) {
    game.at(60000 + 60000 * i, 1, LearnOrBuy(Id(storm[i])));
    if (i < 4) game.at(60500 + 60000 * i, 6, LearnOrBuy(Id(night[i])));
  }
  game.until(700000);
  auto load = LoadWithOptions(game.file(), {});
  ASSERT_TRUE(load->ok) << load->error;
  const Replay& r = *load->replay;
  EXPECT_TRUE(r.builds.skillMixing);
  const HeroRecord* hero = HeroOf(r, 1);
  ASSERT_TRUE(hero);
  int points = 0, refused = 0;
  for (int i = 0; i < hero->skillClickCount; ++i) (hero->skillClicks[static_cast<size_t>(i)].level >= 0 ? points : refused)++;
  EXPECT_EQ(points, 8);   // four of each
  EXPECT_EQ(refused, 1);  // a fifth point of Iron Guard's skill
  EXPECT_EQ(HeroOf(r, 6)->levelCount, 4);
}

TEST(BuildsDecoding, PurchaseRepeatWindows) {
  struct Case {
    const char* first;
    const char* second;
    uint32_t gap;
    int repDelayItem;
    int expected;
  } cases[] = {
      {"I007", "I007", 800, 1000, 1},   // same item within the window: a repeated click
      {"I007", "I007", 1000, 1000, 1},  // the window's end still counts
      {"I007", "I007", 1001, 1000, 2},
      {"I002", "I002", 500, 1000, 2},   // Tango: a third of the window (333 ms)
      {"I002", "I002", 333, 1000, 1},
      {"I002", "I002", 334, 1000, 2},
      {"I0T2", "I002", 200, 1000, 1},   // another id of the same item
      {"I001", "I001", 300, 1000, 1},   // Ironwood Branch
      {"I001", "I001", 400, 1000, 2},
      {"I007", "I008", 100, 1000, 2},   // different items
      {"I007", "I007", 800, 500, 2},    // the setting decides
  };
  for (const Case& c : cases) {
    DotaGame game;
    game.at(1000, 2, SelectUnit(Id("HG01"), 0x300))
        .at(200000, 2, LearnOrBuy(Id(c.first)))
        .at(200000 + c.gap, 2, LearnOrBuy(Id(c.second)))
        .until(300000);
    AnalysisOptions options;
    options.repDelayItem = c.repDelayItem;
    auto load = LoadWithOptions(game.file(), options);
    ASSERT_TRUE(load->ok) << load->error;
    EXPECT_EQ(load->replay->player(2).build.itemBuild.count, c.expected)
        << c.first << " then " << c.second << " after " << c.gap << " ms";
  }
}

TEST(BuildsDecoding, WardsArePlacedOnlyWhileCarried) {
  for (bool quick : {false, true}) {
    DotaGame game;
    game.at(1000, 3, SelectUnit(Id("HM01"), 0x400))
        .at(10000, 3, UseItemAt(0, 10, 10, true))          // no wards bought yet
        .at(20000, 3, LearnOrBuy(Id("I00A")))              // Observer Wards: two charges
        .at(30000, 3, UseItemAt(1, 100, 200, false))       // no item object: not a ward
        .at(31000, 3, UseItemAt(1, 100, 200, true))
        .at(32000, 3, test::PointOrder(0x000D0030, 5, 5))  // another order
        .at(33000, 3, UseItemAt(5, -300, 400, true))
        .at(34000, 3, UseItemAt(5, 0, 0, true))            // both charges used
        .until(40000);
    auto load = LoadWithOptions(game.file(), {}, quick);
    ASSERT_TRUE(load->ok) << load->error;
    const Replay& r = *load->replay;
    EXPECT_EQ(r.player(3).build.wards, 0);
    if (quick) {
      EXPECT_TRUE(r.wards.empty());
      continue;
    }
    ASSERT_EQ(r.wards.size(), 2u);
    EXPECT_EQ(r.wards[0].x, 100);
    EXPECT_EQ(r.wards[0].y, 200);
    EXPECT_EQ(r.wards[0].playerId, 3);
    EXPECT_EQ(r.wards[0].time, 31000);
    EXPECT_EQ(r.wards[1].x, -300);
  }
}

TEST(BuildsDecoding, RightClicksAreSampledAfterCreepSpawn) {
  // No mode and no start report: the first creeps come at 2:00, sampled until 5:00.
  DotaGame game;
  game.at(1000, 4, SelectUnit(Id("HW01"), 0x500))
      .at(100000, 4, RightClick(-9000, -9000))
      .at(120000, 4, RightClick(-9000, -9000))  // at spawn: not yet
      .at(120001, 4, RightClick(-6000, 4000))
      .at(299999, 4, RightClick(-5000, 5000))
      .at(300000, 4, RightClick(9000, 9000))    // window over
      .until(400000);
  auto load = LoadWithOptions(game.file(), {});
  ASSERT_TRUE(load->ok) << load->error;
  const PlayerBuildFields& b = load->replay->player(4).build;
  EXPECT_EQ(b.rightClickCount, 2u);
  EXPECT_FLOAT_EQ(b.rightClickX, -5500);
  EXPECT_FLOAT_EQ(b.rightClickY, 4500);
  EXPECT_EQ(b.lane, kLaneTop);
  // Players who never right-clicked in the window have lane 4.
  EXPECT_EQ(load->replay->player(1).build.lane, kLaneNoSample);
}

TEST(BuildsDecoding, LaningStartsWhenAHeroComesAfterTheCreeps) {
  // A pick phase of several minutes: player 4 has his hero at 5:00 though the first creeps are
  // believed out at 2:00. His clicks at the tavern before say nothing of his lane; the window is
  // 5:00 to 8:00, and clicks in a base are not sampled. So for player 3, whose hero the tables
  // do not know. Player 2 has no hero: his window stays 2:00 to 5:00.
  DotaGame game;
  game.at(150000, 4, RightClick(0, 0))
      .at(150000, 2, RightClick(-5000, 5000))
      .at(150000, 3, RightClick(-5000, 5000))
      .at(300000, 4, SelectUnit(Id("HW01"), 0x500))
      .at(300000, 3, SelectUnit(Id("H500"), 0x300))  // a hero the tables do not know
      .at(310000, 3, RightClick(5000, -5000))
      .at(301000, 4, RightClick(5000, -5000))
      .at(302000, 4, RightClick(6400, 6096))  // at a fountain: says nothing of a lane
      .at(400000, 2, RightClick(6000, -6000))
      .at(479999, 4, RightClick(5000, -3000))
      .at(480000, 4, RightClick(-9000, 9000))  // window over
      .until(600000);
  auto load = LoadWithOptions(game.file(), {});
  ASSERT_TRUE(load->ok) << load->error;
  const PlayerBuildFields& b = load->replay->player(4).build;
  EXPECT_EQ(b.heroSince, 300000);
  EXPECT_EQ(b.rightClickCount, 2u);
  EXPECT_FLOAT_EQ(b.rightClickY, -4000);
  EXPECT_EQ(b.lane, kLaneBottom);
  EXPECT_EQ(load->replay->player(3).build.heroSince, 300000);
  EXPECT_EQ(load->replay->player(3).build.lane, kLaneBottom);
  EXPECT_EQ(load->replay->player(2).build.rightClickCount, 1u);
  EXPECT_EQ(load->replay->player(2).build.lane, kLaneTop);
}

TEST(BuildsDecoding, SkillClicksPerHeroAreCapped) {
  DotaGame game;
  game.at(1000, 1, SelectUnit(Id("HW01"), 0x100));
  for (int i = 0; i < 60; ++i) game.at(10000 + 5000 * i, 1, LearnOrBuy(Id("Aamk")));
  game.at(400000, 1, LearnOrBuy(Id("XXXX")))  // names nothing: changes nothing
      .until(500000);
  auto load = LoadWithOptions(game.file(), {});
  ASSERT_TRUE(load->ok) << load->error;
  const HeroRecord* hero = HeroOf(*load->replay, 1);
  ASSERT_TRUE(hero);
  EXPECT_EQ(hero->skillClickCount, kMaxStoredSkillClicks);
  EXPECT_EQ(hero->levelCount, 19);  // ten points of attribute bonus at levels 1, 3, ..., 19
  EXPECT_EQ(load->replay->player(1).build.itemBuild.count, 0);
}

TEST(BuildsDecoding, HeroRecordsByHandleAndTeam) {
  Replay replay;
  // A record created by a map report waits for its handle.
  const int reported = HeroRecordForReport(replay, 0, 3);
  EXPECT_EQ(HeroRecordForUnit(replay, 7, 8, 0, 3), reported);
  EXPECT_EQ(replay.builds.heroes[static_cast<size_t>(reported)].unitHandle[1], 8u);
  // The same handle seen by the other team answers nothing; by the same team the record.
  EXPECT_EQ(HeroRecordForUnit(replay, 7, 8, 1, 3), -1);
  EXPECT_EQ(HeroRecordForUnit(replay, 7, 8, 0, 3), reported);
  // Another unit of the same hero (an illusion) is a record of its own.
  const int other = HeroRecordForUnit(replay, 9, 9, 0, 3);
  EXPECT_NE(other, reported);
  // A second report of the same hero and team takes a new record; the first stays claimed.
  const int second = HeroRecordForReport(replay, 0, 3);
  EXPECT_NE(second, reported);
  EXPECT_TRUE(replay.builds.heroes[static_cast<size_t>(second)].claimed);
  // A handle of 0, 0 names no unit: it is given the waiting record of its own type only.
  const int waiting = HeroRecordForReport(replay, 1, 5);
  const int zeroHandle = HeroRecordForUnit(replay, 0, 0, 1, 4);
  EXPECT_NE(zeroHandle, waiting);
  EXPECT_EQ(replay.builds.heroes[static_cast<size_t>(waiting)].heroType, 5);
  EXPECT_EQ(HeroRecordForUnit(replay, 0, 0, 1, 5), waiting);
}

TEST(BuildsDecoding, EndlessHeroSelectionsStayBounded) {
  Replay replay;
  for (uint32_t h = 1; h <= 5000; ++h) HeroRecordForUnit(replay, h, h, 0, 1);
  EXPECT_LE(replay.builds.heroes.size(), 512u);
  EXPECT_EQ(HeroRecordForUnit(replay, 1, 1, 0, 1), 0);
}

}  // namespace
}  // namespace vantor
