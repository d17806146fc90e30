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

// Feeds learn-skill clicks to the skill resolver and checks which hero level each click lands on,
// which clicks are refused and which levels stay empty. The first tests fill a hero record by
// hand, resolve it and compare the result as a list of ability names. The last test writes whole
// games with selections, level reports and learn orders, loads them and reads the same record from
// the replay. Throughout, level indexes are zero-based, so index 5 is hero level 6, and a click
// with level -1 was not placed.
struct Click {
  const char* ability;
  GameTime time;
};

// Stores the clicks in the given order, each still unplaced, and lets ResolveSkills write the
// levels into the same record. The list must fit the skillClicks array, because the count is not
// checked here.
HeroRecord Resolved(const std::vector<Click>& clicks, const DotaData& data = FixtureData684(), int minor = 84,
                    GameTime repDelay = 3000) {
  HeroRecord hero;
  // Type 0 is how a record marks a hero the tables do not know, so a non-zero type is set.
  hero.heroType = 1;
  for (const Click& c : clicks) {
    const AbilityInfo* a = data.AbilityById(TextToObjectId(c.ability));
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void. An
    // unknown ability is therefore skipped by hand, and the clicks after it move down one index.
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
    // Ability index 0 means that the level has no skill.
    const int a = hero.skillAtLevel[static_cast<size_t>(l)];
    out.push_back(a ? data.AbilityByIndex(a)->name : "-");
  }
  return out;
}

TEST(BuildsSkills, DoubleClickCountsOnceWhenTheRestFits) {
  HeroRecord hero = Resolved({{"AW01", 10000}, {"AW01", 11000}, {"AW02", 20000}, {"AW03", 30000}});
  EXPECT_EQ(Names(hero), (std::vector<std::string>{"Static Bolt", "Storm Gust", "Overcharge"}));
  // The second click comes 1000 ms after the first, inside the delay of 3000, so it is dropped and
  // Storm Gust can take level 2.
  EXPECT_EQ(hero.skillClicks[1].level, -1);
  EXPECT_EQ(hero.skillClicks[2].level, 1);
}

TEST(BuildsSkills, DoubleClickCountsTwiceWhenALaterPointNeedsIt) {
  // Without the second Static Bolt the ultimate, never pressed again, would leave levels 4 and 5
  // empty. Kept, it puts the ultimate at level 6; the levels follow the clicks' order, so level 2
  // waits empty for a point the hero saved.
  HeroRecord hero = Resolved({{"AW01", 10000},
                              {"AW01", 11000},
                              {"AW02", 20000},
                              {"AW03", 30000},
                              {"AW04", 40000},
                              {"AW02", 200000},
                              {"AW03", 201000}});
  // Index 2 is hero level 3, the earliest level for the second point of an ordinary skill. That is
  // why level 2 is left empty.
  EXPECT_EQ(hero.skillClicks[1].level, 2);
  EXPECT_EQ(Names(hero), (std::vector<std::string>{"Static Bolt", "-", "Static Bolt", "Storm Gust", "Overcharge",
                                                   "Thunder Dome", "Storm Gust", "Overcharge"}));
  // Empty levels carry a time too, so this check covers the gap at level 2 as well.
  for (int l = 1; l < hero.levelCount; ++l) EXPECT_LE(hero.levelTime[l - 1], hero.levelTime[l]) << l;
}

// The gap is exactly the delay of 3000 ms, which pins the boundary: only a shorter gap makes a
// double click. Both clicks count, and the second point has to wait for level 3.
TEST(BuildsSkills, SlowRepeatIsNoDoubleClick) {
  HeroRecord hero = Resolved({{"AW01", 10000}, {"AW01", 13000}}, FixtureData684(), 84, 3000);
  EXPECT_EQ(Names(hero), (std::vector<std::string>{"Static Bolt", "-", "Static Bolt"}));
}

TEST(BuildsSkills, EarlyUltimateGoesToLevelSix) {
  HeroRecord hero = Resolved({{"AW01", 10000}, {"AW02", 20000}, {"AW04", 30000}});
  EXPECT_EQ(Names(hero), (std::vector<std::string>{"Static Bolt", "Storm Gust", "-", "-", "-", "Thunder Dome"}));
  // The levels skipped by the ultimate take its time, so indexes 2 to 5 all read 30000 and the
  // times never fall.
  EXPECT_EQ(hero.levelTime[2], 30000);
  EXPECT_EQ(hero.levelTime[5], 30000);
  // Later points would fill the empty levels below it after the ultimate's time: the hero
  // cannot have learned level 4 after level 6, so the ultimate counts as refused at level 2.
  hero = Resolved({{"AW01", 10000}, {"AW02", 20000}, {"AW04", 30000}, {"AW03", 31000}, {"AW01", 32000}});
  // With the ultimate refused, Overcharge takes level 3 and the second Static Bolt, allowed from
  // level 3 on, takes level 4.
  EXPECT_EQ(Names(hero), (std::vector<std::string>{"Static Bolt", "Storm Gust", "Overcharge", "Static Bolt"}));
  EXPECT_EQ(hero.skillClicks[2].level, -1);
}

TEST(BuildsSkills, PointsBeyondTheSkillsMaximumAreNotPlaced) {
  std::vector<Click> clicks;
  // The clicks are 100 seconds apart, so none is a repeat of the one before and only the skill's
  // maximum can refuse them.
  for (int i = 0; i < 6; ++i) clicks.push_back({"AW04", 100000 * (i + 1)});
  HeroRecord hero = Resolved(clicks);
  EXPECT_EQ(hero.levelCount, 16);  // levels 6, 11, 16
  EXPECT_EQ(hero.skillClicks[3].level, -1);
  // Never more than 25 levels.
  // A full build, the attribute bonus clicked twice beyond its ten points.
  clicks.clear();
  // These 16 clicks hold four points in each of the three ordinary skills, three in the ultimate
  // and one in the attribute bonus. The list size gives the time, so each click is one minute
  // after the last.
  for (const char* a : {"AW01", "AW02", "AW01", "AW02", "AW01", "AW04", "AW01", "AW02", "AW02", "AW03", "AW04", "AW03",
                        "AW03", "AW03", "Aamk", "AW04"})
    clicks.push_back({a, static_cast<GameTime>(clicks.size()) * 60000});
  // Eleven more make twelve clicks on the bonus and 27 in all. Two exceed its ten points, which
  // leaves 4 + 4 + 4 + 3 + 10 = 25.
  for (int i = 0; i < 11; ++i) clicks.push_back({"Aamk", static_cast<GameTime>(clicks.size()) * 60000});
  hero = Resolved(clicks);
  EXPECT_EQ(hero.levelCount, 25);
  int placed = 0;
  for (int i = 0; i < hero.skillClickCount; ++i) placed += hero.skillClicks[static_cast<size_t>(i)].level >= 0;
  // As many placed clicks as levels means that no level is empty.
  EXPECT_EQ(placed, 25);
}

// Seven and Other first hold the same two ids in opposite order, so a test can tell whether the
// first id alone decides the special rule.
DotaData SpecialSkills() {
  return DotaData::Parse(
      "[HERO]\r\n\"Test\",\"Hero\",0,\"BTNX\",0,1,A0V9,A0VF,AX03,AX04,Aamk,HX01\r\n"
      "[ABILITY]\r\n\"Seven\",0,\"BTNX\",A0V9,A0V8\r\n\"Shifted\",1,\"BTNX\",A0VF\r\n\"Third\",2,\"BTNX\",AX03\r\n"
      "\"Ult\",3,\"BTNX\",AX04\r\n\"Stats\",4,\"BTNX\",Aamk\r\n\"Other first\",0,\"BTNX\",A0V8,A0V9\r\n");
}

// The result is the lowest zero-based level for the next point, or 32, above every real level,
// when the skill is full. Ordinary skills and the bonus go up by two per point: 3 points give 6,
// hero level 7. The ultimate starts at 5 and goes up by five, so 2 points give 15, hero level 16.
// Shifted also goes up by five, but starts at 4 in minor version 53 and at 1 from 54: with 3
// points, 19 against 16.
TEST(BuildsSkills, RequiredLevelTable) {
  const DotaData data = SpecialSkills();
  const int seven = AbilityIndex(data, "Seven");
  const int shifted = AbilityIndex(data, "Shifted");
  const int otherFirst = AbilityIndex(data, "Other first");
  const int third = AbilityIndex(data, "Third");
  struct Case {
    // The points are those already spent in the skill. Ability 0 names no ability, so in those
    // rows the slot alone decides.
    int points, slot, ability, minor, expected;
  } cases[] = {
      {0, 0, seven, 84, 0},       {6, 0, seven, 84, 12},   {7, 0, seven, 84, 32},
      {0, 1, shifted, 53, 4},     {3, 1, shifted, 53, 19}, {0, 1, shifted, 54, 1},
      {3, 1, shifted, 54, 16},    {4, 1, shifted, 54, 32}, {0, 3, 0, 84, 5},
      {2, 3, 0, 84, 15},          {3, 3, 0, 84, 32},       {9, 4, 0, 84, 18},
      {10, 4, 0, 84, 32},         {3, 2, third, 84, 6},    {4, 2, third, 84, 32},
      {4, 0, otherFirst, 84, 32},  // A0V9 is not its first id: an ordinary skill
  };
  for (const Case& c : cases)
    EXPECT_EQ(RequiredLevel(c.points, c.slot, data, c.ability, c.minor), c.expected)
        << c.points << " " << c.slot << " " << c.ability << " " << c.minor;
}

TEST(BuildsSkills, SkillPointsAtATime) {
  HeroRecord hero = Resolved({{"AW01", 10000}, {"AW02", 20000}, {"AW01", 30000}, {"Aamk", 40000}});
  // The moment asked for is inclusive: the click at exactly 30000 counts and the one at 40000 does
  // not.
  SkillPoints p = SkillPointsAt(hero, FixtureData684(), 30000, 6);
  EXPECT_EQ(p.levels, 3);
  EXPECT_EQ(p.perSlot, (std::array<int32_t, 5>{2, 1, 0, 0, 0}));
  // One millisecond before the first click, so nothing has been learned yet.
  p = SkillPointsAt(hero, FixtureData684(), 9999, 6);
  EXPECT_EQ(p.levels, 0);
  p = SkillPointsAt(hero, FixtureData684(), 50000, 5);  // only DotA 6.xx
  EXPECT_EQ(p.levels, 0);
}

TEST(BuildsSkills, CraftedClickSeriesResolveQuickly) {
  // Quick repeats of the ultimate, then a click that cannot fit however many of them are kept:
  // every attempt to drop a repeat fails, and trying each combination would take 2^47 steps.
  std::vector<Click> clicks{{"AW01", 0}, {"AW01", 5000}};
  // At 10 ms apart, 47 of the 48 presses are quick repeats of the one before. The two Static Bolt
  // clicks above are 5000 ms apart, so both stand on their own.
  for (int i = 0; i < 48; ++i) clicks.push_back({"AW04", 10000 + 10 * i});
  clicks.push_back({"AW01", 100000});
  HeroRecord hero = Resolved(clicks);
  // Reaching this line is the real test, as no time limit is set: a search through every
  // combination would not come back.
  EXPECT_LE(hero.levelCount, 25);
  // Absurd stored counts do not reach outside the arrays.
  hero.skillClickCount = 1000;
  ResolveSkills(hero, FixtureData684(), 84, 3000);
  EXPECT_LE(hero.levelCount, 25);
}

// ---- whole games: the click patterns of real players

struct Learn {
  const char* ability;
  int second;  // game time in seconds
};

// Level 1 needs no report. A case without reports has its levels worked out from the clicks alone.
struct LevelReport {
  int level;  // the map's "Level<n>" store for the player
  int second;
};

// An empty level in the build still has a time, that of the click that skipped it, as in "-@200".
struct PatternCase {
  const char* what;
  std::vector<Learn> clicks;
  std::vector<LevelReport> levels;
  std::vector<std::string> build;     // "name@second" per level, "-" for a level without a skill
  std::vector<std::string> rejected;  // "name@second" in click order
};

// The division drops the milliseconds, which loses nothing here because the cases use whole
// seconds.
std::string Entry(const DotaData& data, int ability, GameTime time) {
  const AbilityInfo* a = ability ? data.AbilityByIndex(ability) : nullptr;
  return (a ? a->name : std::string("-")) + "@" + std::to_string(time / 1000);
}

TEST(BuildsSkills, ClickPatternsOfRealGames) {
  // The second and last cases have the same clicks and differ only in the reports. Without reports
  // the ultimate at 200 may stand at level 6; with level 4 reported only at 300, the hero is level
  // 3 at that click and it is refused. In the fifth case the point of level 1 is spent at 60, so
  // the click at 90 has none left, while the one at 110 uses the point reported at 100.
  const PatternCase cases[] = {
      {"a rejected ultimate: pressed at level 3, learned at level 6",
       {{"AW01", 60},
        {"AW02", 120},
        {"AW01", 180},
        {"AW04", 200},
        {"AW03", 240},
        {"AW02", 300},
        {"AW04", 360},
        {"AW01", 420}},
       {},
       {"Static Bolt@60", "Storm Gust@120", "Static Bolt@180", "Overcharge@240", "Storm Gust@300", "Thunder Dome@360",
        "Static Bolt@420"},
       {"Thunder Dome@200"}},
      {"an early ultimate nothing contradicts keeps its level, levels 4 and 5 wait empty",
       {{"AW01", 60}, {"AW02", 120}, {"AW01", 180}, {"AW04", 200}},
       {},
       {"Static Bolt@60", "Storm Gust@120", "Static Bolt@180", "-@200", "-@200", "Thunder Dome@200"},
       {}},
      {"a double click counts once",
       {{"AW01", 60}, {"AW01", 61}, {"AW02", 120}},
       {},
       {"Static Bolt@60", "Storm Gust@120"},
       {"Static Bolt@61"}},
      {"double clicks on every point of a skill with the ultimate in between",
       {{"AW01", 60},
        {"AW01", 61},
        {"AW02", 120},
        {"AW01", 180},
        {"AW01", 181},
        {"AW04", 300},
        {"AW04", 301},
        {"AW03", 360},
        {"AW01", 420},
        {"AW01", 421}},
       {},
       {"Static Bolt@60", "Storm Gust@120", "Static Bolt@180", "-@300", "-@300", "Thunder Dome@300", "Overcharge@360",
        "Static Bolt@420"},
       {"Static Bolt@61", "Static Bolt@181", "Thunder Dome@301", "Static Bolt@421"}},
      {"the map's level-ups: a click with no point left is refused",
       {{"AW01", 60}, {"AW02", 90}, {"AW02", 110}, {"AW03", 150}, {"AW03", 210}},
       {{2, 100}, {3, 200}},
       {"Static Bolt@60", "Storm Gust@110", "Overcharge@210"},
       {"Storm Gust@90", "Overcharge@150"}},
      {"the map's level-ups: an ultimate before level 6 is refused even with nothing after it",
       {{"AW01", 60}, {"AW02", 120}, {"AW01", 180}, {"AW04", 200}},
       {{2, 100}, {3, 150}, {4, 300}},
       {"Static Bolt@60", "Storm Gust@120", "Static Bolt@180"},
       {"Thunder Dome@200"}},
  };
  for (const PatternCase& c : cases) {
    SCOPED_TRACE(c.what);
    test::DotaGame game;
    // The selection comes before the first learn order, which names only an ability, so that
    // player 1 already has a hero to learn it.
    game.at(1000, 1, test::SelectUnit(TextToObjectId("HW01"), 0x100));
    // Clicks and level reports in time order.
    size_t k = 0, l = 0;
    while (k < c.clicks.size() || l < c.levels.size()) {
      // Merges two lists that must each be in time order. A report goes before a click of the same
      // second, so its point would be there for that click. Checking for the end of the clicks
      // first keeps the index in range when only reports remain, such as the one at 300 in the
      // last case.
      if (l < c.levels.size() && (k == c.clicks.size() || c.levels[l].second <= c.clicks[k].second)) {
        game.store(static_cast<uint32_t>(c.levels[l].second) * 1000, "Data",
                   "Level" + std::to_string(c.levels[l].level), 1);
        ++l;
      } else {
        game.at(static_cast<uint32_t>(c.clicks[k].second) * 1000, 1,
                test::LearnOrBuy(TextToObjectId(c.clicks[k].ability)));
        ++k;
      }
    }
    // The game runs past the last click and report of every case, the latest being at 421 seconds.
    game.until(600000);
    auto load = test::LoadWithOptions(game.file(), {});
    ASSERT_TRUE(load->ok) << load->error;
    const Replay& r = *load->replay;
    const DotaData& data = *load->replay->dotaData;
    const int32_t index = r.player(1).build.mapHero;
    // A player without a hero has -1 here, so the test must stop before this is used as an index.
    ASSERT_GE(index, 0);
    const HeroRecord& hero = r.builds.heroes[static_cast<size_t>(index)];
    std::vector<std::string> build, rejected;
    for (int level = 0; level < hero.levelCount; ++level)
      build.push_back(
          Entry(data, hero.skillAtLevel[static_cast<size_t>(level)], hero.levelTime[static_cast<size_t>(level)]));
    for (int i = 0; i < hero.skillClickCount; ++i) {
      const SkillClick& click = hero.skillClicks[static_cast<size_t>(i)];
      // Refused clicks stay in the record with their ability and time, so they can be listed in
      // the order they were made.
      if (click.level < 0) rejected.push_back(Entry(data, click.ability, click.time));
    }
    EXPECT_EQ(build, c.build);
    EXPECT_EQ(rejected, c.rejected);
  }
}

}  // namespace
}  // namespace vantor
