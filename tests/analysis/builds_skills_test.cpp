// Skill builds: learn-skill clicks resolved into hero levels, and the points at a moment.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/hero_builds.h"
#include "support/build_game.h"

namespace vantor {
namespace {

using test::AbilityIndex;
using test::FixtureData684;

struct Click {
  const char* ability;
  GameTime time;
};

HeroRecord Resolved(const std::vector<Click>& clicks, const DotaData& data = FixtureData684(), int minor = 84,
                    GameTime repDelay = 3000) {
  HeroRecord hero;
  hero.heroType = 1;
  for (const Click& c : clicks) {
    const AbilityInfo* a = data.AbilityById(TextToObjectId(c.ability));
    EXPECT_TRUE(a) << c.ability;
    if (!a) continue;
    hero.skillClicks[static_cast<size_t>(hero.skillClickCount++)] = {a->index, a->slot, c.time, -1};
  }
  ResolveSkills(hero, data, minor, repDelay);
  return hero;
}

// The build as ability names by level ("-" for an empty level).
std::vector<std::string> Names(const HeroRecord& hero, const DotaData& data = FixtureData684()) {
  std::vector<std::string> out;
  for (int l = 0; l < hero.levelCount; ++l) {
    const int a = hero.skillAtLevel[static_cast<size_t>(l)];
    out.push_back(a ? data.AbilityByIndex(a)->name : "-");
  }
  return out;
}

TEST(BuildsSkills, DoubleClickCountsOnceWhenTheRestFits) {
  HeroRecord hero = Resolved({{"AW01", 10000}, {"AW01", 11000}, {"AW02", 20000}, {"AW03", 30000}});
  EXPECT_EQ(Names(hero), (std::vector<std::string>{"Static Bolt", "Storm Gust", "Overcharge"}));
  EXPECT_EQ(hero.skillClicks[1].level, -1);
  EXPECT_EQ(hero.skillClicks[2].level, 1);
}

TEST(BuildsSkills, DoubleClickCountsTwiceWhenALaterPointNeedsIt) {
  // Without the second Static Bolt the late Storm Gust and Overcharge would have to fill levels
  // right before an ultimate learned minutes earlier.
  HeroRecord hero = Resolved({{"AW01", 10000},
                              {"AW01", 11000},
                              {"AW02", 20000},
                              {"AW03", 30000},
                              {"AW04", 40000},
                              {"AW02", 200000},
                              {"AW03", 201000}});
  EXPECT_EQ(hero.skillClicks[1].level, 2);
  EXPECT_EQ(Names(hero), (std::vector<std::string>{"Static Bolt", "Storm Gust", "Static Bolt", "Overcharge",
                                                   "Storm Gust", "Thunder Dome", "Overcharge"}));
}

TEST(BuildsSkills, SlowRepeatIsNoDoubleClick) {
  HeroRecord hero = Resolved({{"AW01", 10000}, {"AW01", 13000}}, FixtureData684(), 84, 3000);
  EXPECT_EQ(Names(hero), (std::vector<std::string>{"Static Bolt", "-", "Static Bolt"}));
}

TEST(BuildsSkills, EarlyUltimateGoesToLevelSix) {
  HeroRecord hero = Resolved({{"AW01", 10000}, {"AW02", 20000}, {"AW04", 30000}});
  EXPECT_EQ(Names(hero), (std::vector<std::string>{"Static Bolt", "Storm Gust", "-", "-", "-", "Thunder Dome"}));
  EXPECT_EQ(hero.levelTime[2], 30000);
  EXPECT_EQ(hero.levelTime[5], 30000);
  // Later points fill the empty levels first.
  hero = Resolved({{"AW01", 10000}, {"AW02", 20000}, {"AW04", 30000}, {"AW03", 31000}, {"AW01", 32000}});
  EXPECT_EQ(Names(hero), (std::vector<std::string>{"Static Bolt", "Storm Gust", "Overcharge", "Static Bolt", "-",
                                                   "Thunder Dome"}));
}

TEST(BuildsSkills, PointsBeyondTheSkillsMaximumAreNotPlaced) {
  std::vector<Click> clicks;
  for (int i = 0; i < 6; ++i) clicks.push_back({"AW04", 100000 * (i + 1)});
  HeroRecord hero = Resolved(clicks);
  EXPECT_EQ(hero.levelCount, 16);  // levels 6, 11, 16
  EXPECT_EQ(hero.skillClicks[3].level, -1);
  // Never more than 25 levels.
  clicks.clear();
  for (const char* a : {"AW01", "AW02", "AW03"})
    for (int i = 0; i < 4; ++i) clicks.push_back({a, static_cast<GameTime>(clicks.size()) * 60000});
  for (int i = 0; i < 3; ++i) clicks.push_back({"AW04", static_cast<GameTime>(clicks.size()) * 60000});
  for (int i = 0; i < 12; ++i) clicks.push_back({"Aamk", static_cast<GameTime>(clicks.size()) * 60000});
  hero = Resolved(clicks);
  EXPECT_EQ(hero.levelCount, 25);
  int placed = 0;
  for (int i = 0; i < hero.skillClickCount; ++i) placed += hero.skillClicks[static_cast<size_t>(i)].level >= 0;
  EXPECT_EQ(placed, 25);
}

DotaData SpecialSkills() {
  return DotaData::Parse(
      "[HERO]\r\n\"Test\",\"Hero\",0,\"BTNX\",0,1,A0V9,A0VF,AX03,AX04,Aamk,HX01\r\n"
      "[ABILITY]\r\n\"Seven\",0,\"BTNX\",A0V9,A0V8\r\n\"Shifted\",1,\"BTNX\",A0VF\r\n\"Third\",2,\"BTNX\",AX03\r\n"
      "\"Ult\",3,\"BTNX\",AX04\r\n\"Stats\",4,\"BTNX\",Aamk\r\n\"Other first\",0,\"BTNX\",A0V8,A0V9\r\n");
}

TEST(BuildsSkills, RequiredLevelTable) {
  const DotaData data = SpecialSkills();
  const int seven = AbilityIndex(data, "Seven");
  const int shifted = AbilityIndex(data, "Shifted");
  const int otherFirst = AbilityIndex(data, "Other first");
  const int third = AbilityIndex(data, "Third");
  struct Case {
    int points, slot, ability, minor, expected;
  } cases[] = {
      {0, 0, seven, 84, 0},       {6, 0, seven, 84, 12},     {7, 0, seven, 84, 32},
      {0, 1, shifted, 53, 4},     {3, 1, shifted, 53, 19},   {0, 1, shifted, 54, 1},
      {3, 1, shifted, 54, 16},    {4, 1, shifted, 54, 32},   {0, 3, 0, 84, 5},
      {2, 3, 0, 84, 15},          {3, 3, 0, 84, 32},         {9, 4, 0, 84, 18},
      {10, 4, 0, 84, 32},         {3, 2, third, 84, 6},      {4, 2, third, 84, 32},
      {4, 0, otherFirst, 84, 32},  // A0V9 is not its first id: an ordinary skill
  };
  for (const Case& c : cases)
    EXPECT_EQ(RequiredLevel(c.points, c.slot, data, c.ability, c.minor), c.expected)
        << c.points << " " << c.slot << " " << c.ability << " " << c.minor;
}

TEST(BuildsSkills, SkillPointsAtATime) {
  HeroRecord hero = Resolved({{"AW01", 10000}, {"AW02", 20000}, {"AW01", 30000}, {"Aamk", 40000}});
  SkillPoints p = SkillPointsAt(hero, FixtureData684(), 30000, 6);
  EXPECT_EQ(p.levels, 3);
  EXPECT_EQ(p.perSlot, (std::array<int32_t, 5>{2, 1, 0, 0, 0}));
  p = SkillPointsAt(hero, FixtureData684(), 9999, 6);
  EXPECT_EQ(p.levels, 0);
  p = SkillPointsAt(hero, FixtureData684(), 50000, 5);  // only DotA 6.xx
  EXPECT_EQ(p.levels, 0);
}

TEST(BuildsSkills, CraftedClickSeriesResolveQuickly) {
  // Quick repeats of the ultimate, then a click that cannot fit however many of them are kept:
  // every attempt to drop a repeat fails, and trying each combination would take 2^47 steps.
  std::vector<Click> clicks{{"AW01", 0}, {"AW01", 5000}};
  for (int i = 0; i < 48; ++i) clicks.push_back({"AW04", 10000 + 10 * i});
  clicks.push_back({"AW01", 100000});
  HeroRecord hero = Resolved(clicks);
  EXPECT_LE(hero.levelCount, 25);
  // Absurd stored counts do not reach outside the arrays.
  hero.skillClickCount = 1000;
  ResolveSkills(hero, FixtureData684(), 84, 3000);
  EXPECT_LE(hero.levelCount, 25);
}

}  // namespace
}  // namespace vantor
