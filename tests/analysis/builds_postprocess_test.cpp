// The step after the action stream: heroes chosen, teams and scores, build cost, inventory,
// revive times, movement paths and hero positions, lanes, winner guesses; and for games that are
// not DotA the winner, saver and races.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "analysis/hero_builds.h"
#include "core/text.h"
#include "support/build_game.h"

namespace vantor {
namespace {

using test::DotaGame;
using test::FixtureData684;
using test::ItemIndex;
using test::LearnOrBuy;
using test::LoadWithOptions;
using test::RightClick;
using test::SelectUnit;

ObjectId Id(const char* text) { return TextToObjectId(text); }

TEST(BuildsPostProcess, SharedHeroGoesToTheConfirmedOrTheBusiestPlayer) {
  for (bool report : {false, true}) {
    DotaGame game;
    game.at(1000, 1, SelectUnit(Id("HW01"), 0x100)).at(2000, 2, SelectUnit(Id("HW01"), 0x100));
    for (int i = 0; i < 5; ++i) game.at(10000 + 1000 * i, 1, RightClick(-6000, -6000));
    for (int i = 0; i < 2; ++i) game.at(20000 + 1000 * i, 2, RightClick(-6000, -6000));
    if (report) game.store(30000, "2", "9", static_cast<int32_t>(Id("HW01")));
    game.until(60000);
    auto load = LoadWithOptions(game.file(), {});
    ASSERT_TRUE(load->ok) << load->error;
    const Replay& r = *load->replay;
    const uint8_t keeper = report ? 2 : 1, other = report ? 1 : 2;
    ASSERT_GE(r.player(keeper).build.mapHero, 0) << report;
    EXPECT_EQ(r.builds.heroes[static_cast<size_t>(r.player(keeper).build.mapHero)].heroType, 1);
    EXPECT_EQ(r.player(other).build.mapHero, -1) << report;
  }
}

TEST(BuildsPostProcess, TeamsScoresBuildCostAndInventory) {
  DotaGame game;
  game.at(1000, 1, SelectUnit(Id("HW01"), 0x100))
      .at(200000, 1, LearnOrBuy(Id("I003")))   // Gauntlets 150
      .at(210000, 1, LearnOrBuy(Id("I004")))   // Circlet 185
      .at(220000, 1, LearnOrBuy(Id("I006")))   // Bracer Recipe 190 -> Bracer
      .at(230000, 1, LearnOrBuy(Id("I004")))
      .at(240000, 1, LearnOrBuy(Id("I004")))
      .at(250000, 1, LearnOrBuy(Id("I00D")))   // Guardian Crown Recipe 200 -> Guardian Crown
      .at(260000, 1, LearnOrBuy(Id("I007")))   // Boots 500
      .store(300000, "1", "6", 321)            // unspent gold of the colour-1 player
      .store(300000, "1", "2", 4)              // deaths
      .store(300000, "7", "2", 3)
      .store(300000, "8", "2", 2)
      .until(400000);
  auto load = LoadWithOptions(game.file(), {});
  ASSERT_TRUE(load->ok) << load->error;
  const Replay& r = *load->replay;
  const DotaData& data = *load->replay->dotaData;
  const ReplayPlayer& p1 = r.player(1);
  EXPECT_EQ(p1.build.itemBuild.count, 7);
  EXPECT_EQ(p1.build.buildCost, 150u + 185 + 190 + 185 + 185 + 200 + 500 + 321);
  EXPECT_EQ(p1.mapStats.finalInventory,
            (std::array<int32_t, 6>{ItemIndex(data, "Guardian Crown"), ItemIndex(data, "Boots of Speed"), 0, 0, 0, 0}));
  EXPECT_EQ(r.builds.sentinelCount, 5);
  EXPECT_EQ(r.builds.scourgeCount, 5);
  EXPECT_EQ(r.builds.sentinelPlayers, (std::array<uint8_t, 8>{1, 2, 3, 4, 5, 0, 0, 0}));
  EXPECT_EQ(r.builds.scourgePlayers, (std::array<uint8_t, 8>{6, 7, 8, 9, 10, 0, 0, 0}));
  EXPECT_EQ(r.builds.sentinelScore, 5);  // the Scourge's deaths
  EXPECT_EQ(r.builds.scourgeScore, 4);
  // A player without a hero gets no estimated inventory.
  EXPECT_EQ(r.player(2).mapStats.finalInventory, (std::array<int32_t, 6>{}));
}

TEST(BuildsPostProcess, InventoryAssemblesRecipesMostExpensiveFirst) {
  const DotaData& data = FixtureData684();
  auto item = [&](const char* name) { return ItemIndex(data, name); };
  ItemBuild build;
  auto buy = [&](const char* name, GameTime t) { build.purchases[static_cast<size_t>(build.count++)] = {item(name), t}; };
  buy("Gauntlets of Strength", 1000);
  buy("Circlet of Nobility", 2000);
  buy("Bracer Recipe", 3000);
  buy("Boots of Speed", 4000);
  buy("Gloves of Haste", 5000);
  buy("Gauntlets of Strength", 6000);
  buy("Tango", 7000);
  using Slots = std::array<int32_t, 6>;
  // Before the recipe: the parts themselves, most valuable first.
  EXPECT_EQ(InventoryAt(build, data, 2500, 6), (Slots{item("Circlet of Nobility"), item("Gauntlets of Strength"), 0, 0, 0, 0}));
  EXPECT_EQ(InventoryAt(build, data, 3000, 6), (Slots{item("Bracer"), 0, 0, 0, 0, 0}));
  // Power Treads (the most expensive recipe) takes the second Gauntlets; the Bracer keeps the first.
  EXPECT_EQ(InventoryAt(build, data, 7000, 6),
            (Slots{item("Power Treads"), item("Bracer"), item("Tango"), 0, 0, 0}));
  EXPECT_EQ(InventoryAt(build, data, 7000, 5), (Slots{}));  // only DotA 6.xx
  // More than six items: the six most valuable, the first of equal ones.
  ItemBuild many;
  for (int i = 0; i < 8; ++i) many.purchases[static_cast<size_t>(many.count++)] = {item(i % 2 ? "Tango" : "Boots of Speed"), 1000 * i};
  EXPECT_EQ(InventoryAt(many, data, 100000, 6),
            (Slots{item("Boots of Speed"), item("Boots of Speed"), item("Boots of Speed"), item("Boots of Speed"),
                   item("Tango"), item("Tango")}));
  // Different items of one price keep their purchase order, and past six slots the last bought
  // of them is left out. (Boots and Gloves make no Power Treads without the Gauntlets.)
  ItemBuild same;
  GameTime t = 0;
  for (const char* name : {"Gloves of Haste", "Boots of Speed", "Observer Wards", "Guardian Crown Recipe",
                           "Observer Wards", "Guardian Crown Recipe", "Observer Wards"})
    same.purchases[static_cast<size_t>(same.count++)] = {item(name), t += 1000};
  ASSERT_EQ(data.ItemByIndex(item("Gloves of Haste"))->cost, data.ItemByIndex(item("Boots of Speed"))->cost);
  ASSERT_EQ(data.ItemByIndex(item("Observer Wards"))->cost, data.ItemByIndex(item("Guardian Crown Recipe"))->cost);
  EXPECT_EQ(InventoryAt(same, data, 4000, 6), (Slots{item("Gloves of Haste"), item("Boots of Speed"),
                                                     item("Observer Wards"), item("Guardian Crown Recipe"), 0, 0}));
  EXPECT_EQ(InventoryAt(same, data, 100000, 6),
            (Slots{item("Gloves of Haste"), item("Boots of Speed"), item("Observer Wards"),
                   item("Guardian Crown Recipe"), item("Observer Wards"), item("Guardian Crown Recipe")}));
}

TEST(BuildsPostProcess, RecipeCyclesAndBrokenRecipesTerminate) {
  // Tables built by hand (not through the reader, which would mark these recipes unusable): A is
  // made from B and B from A; C from itself; D from nothing.
  DotaData data;
  for (const char* name : {"A", "B", "C", "D", "Part"}) {
    ItemInfo& info = data.items.emplace_back();
    info.name = name;
    info.cost = 100;
    info.index = static_cast<int>(data.items.size()) - 1;
  }
  auto recipe = [&](int result, std::vector<RecipeComponent> parts) {
    RecipeInfo& r = data.recipes.emplace_back();
    r.result = result;
    r.components = std::move(parts);
    data.items[static_cast<size_t>(result)].recipe = static_cast<int>(data.recipes.size()) - 1;
    data.items[static_cast<size_t>(result)].kind = ItemKind::Assembled;
  };
  recipe(1, {{2, 0, 1}});
  recipe(2, {{1, 0, 1}});
  recipe(3, {{3, 0, 1}, {5, 0, 1}});
  recipe(4, {});
  ItemBuild build;
  for (int i = 0; i < 20; ++i) build.purchases[static_cast<size_t>(build.count++)] = {1 + i % 5, 1000 * i};
  const auto slots = InventoryAt(build, data, INT32_MAX, 6);
  int filled = 0;
  for (int32_t s : slots) filled += s != 0;
  EXPECT_EQ(filled, 6);
  // An absurd purchase count reads no further than the list.
  build.count = 100000;
  InventoryAt(build, data, INT32_MAX, 6);
}

TEST(BuildsPostProcess, DeathRevivalAndHeroPosition) {
  DotaGame game;
  game.at(1000, 1, SelectUnit(Id("HW01"), 0x100))
      .at(5000, 1, LearnOrBuy(Id("AW01")))
      .store(100000, "Data", "Level10", 1)
      .at(500000, 1, RightClick(0, 0))
      .store(600000, "Data", "Hero1", 7)  // killed at 10:00, level 10: revived at 10:40
      .at(700000, 1, RightClick(1000, 1000))
      .until(800000);
  auto load = LoadWithOptions(game.file(), {});
  ASSERT_TRUE(load->ok) << load->error;
  const Replay& r = *load->replay;
  const ReplayPlayer& p1 = r.player(1);
  ASSERT_EQ(p1.mapStats.deathCount, 1);
  EXPECT_EQ(p1.mapStats.reviveTimes[0], 640000);
  const auto& path = r.builds.paths[static_cast<size_t>(p1.orderIndex)];
  ASSERT_EQ(path.size(), 2u);
  EXPECT_EQ(path[0].duration, 500000);  // no order with a position before it
  EXPECT_EQ(path[1].duration, 200000);
  float pos[2], target[2];
  EXPECT_FALSE(HeroPositionAt(r, 1, 620000, pos, target));  // dead
  ASSERT_TRUE(HeroPositionAt(r, 1, 650000, pos, target));   // revived, not moved yet
  EXPECT_FLOAT_EQ(pos[0], -6864);
  EXPECT_FLOAT_EQ(pos[1], -6784);
  ASSERT_TRUE(HeroPositionAt(r, 1, 710000, pos, target));   // walking from the fountain
  EXPECT_FLOAT_EQ(target[0], 1000);
  const double walked = std::hypot(pos[0] + 6864.0, pos[1] + 6784.0);
  EXPECT_NEAR(walked, 5000, 1);
  ASSERT_TRUE(HeroPositionAt(r, 1, 400000, pos, target));   // before the first click: its start
  EXPECT_FLOAT_EQ(pos[0], -6864);
  EXPECT_FALSE(HeroPositionAt(r, 1, 900000, pos, target));  // after the end (his leave time)
  EXPECT_FALSE(HeroPositionAt(r, 2, 500000, pos, target));  // no path
}

TEST(BuildsPostProcess, ReviveTimesFromTheResolvedBuildWithoutLevelReports) {
  DotaGame game;
  game.at(1000, 1, SelectUnit(Id("HW01"), 0x100))
      .at(10000, 1, LearnOrBuy(Id("AW01")))
      .at(20000, 1, LearnOrBuy(Id("AW02")))
      .store(25000, "Data", "Hero1", 7)
      .at(30000, 1, LearnOrBuy(Id("AW03")))
      .store(600000, "Data", "Hero1", 7)
      .until(700000);
  auto load = LoadWithOptions(game.file(), {});
  ASSERT_TRUE(load->ok) << load->error;
  const DotaPlayerStats& s = load->replay->player(1).mapStats;
  ASSERT_EQ(s.deathCount, 2);
  // The level at death, as the map's own reports give it: level 2 (two skills by 25000), level 3.
  EXPECT_EQ(s.reviveTimes[0], 25000 + 2 * 4000);
  EXPECT_EQ(s.reviveTimes[1], 600000 + 3 * 4000);
}

TEST(BuildsPostProcess, LaneTable) {
  struct Case {
    uint32_t n;
    float x, y;
    int32_t lane;
  } cases[] = {
      {0, 0, 0, kLaneNoSample},     {1, 4500, -5500, kLaneBottom}, {1, -1000, -6500, kLaneBottom},
      {1, 6000, 500, kLaneBottom},  {1, -5000, 4000, kLaneTop},    {1, -6000, -2000, kLaneTop},
      {1, 0, 5000, kLaneTop},       {1, 0, 0, kLaneMiddle},        {1, -3000, -3000, kLaneMiddle},
      {1, 1000, -1000, kLaneMiddle}, {1, 6000, 6000, kLaneUnknown},
      // Means of real games on 6.8x maps, outside the stretches above: by the side of the
      // base-to-base diagonal and the distance from it.
      {1, 5169, -3744, kLaneBottom}, {1, 3000, -3000, kLaneBottom},  {1, -4361, 3591, kLaneTop},
      {1, -2854, 2095, kLaneTop},    {1, -3198, -876, kLaneMiddle},  {1, 341, 3405, kLaneUnknown},
      {1, 1853, -1528, kLaneUnknown}, {1, -6500, -6400, kLaneUnknown},  // a jungle; a base
  };
  for (const Case& c : cases) EXPECT_EQ(LaneOf(c.n, c.x, c.y), c.lane) << c.x << "," << c.y;
}

TEST(BuildsPostProcess, WinnerGuesses) {
  struct Case {
    int sentinelFF, scourgeFF, gg;
    int sentinelInBase, scourgeInBase;
    int32_t mapWinner, expected;
  } cases[] = {
      {0, 4, 0, 0, 0, 0, kSentinelByChat},   {4, 0, 0, 0, 0, 0, kScourgeByChat},
      {0, 3, 0, 0, 0, 0, 0},                 {0, 3, 5, 0, 0, 0, kSentinelByChat},
      {0, 2, 5, 0, 0, 0, 0},                 // two ff are never enough, whatever the gg
      {2, 4, 0, 0, 0, 0, 0},                 {0, 0, 0, 4, 2, 0, kSentinelByPosition},
      {0, 0, 0, 2, 4, 0, kScourgeByPosition}, {0, 0, 0, 4, 3, 0, 0},
      {0, 4, 0, 0, 0, 2, 2},                 // the map's own report stands
  };
  for (const Case& c : cases) {
    DotaGame game;
    uint32_t t = 200000;
    for (int i = 0; i < c.sentinelInBase; ++i) game.at(t += 1000, static_cast<uint8_t>(1 + i), RightClick(3000, 3000));
    for (int i = 0; i < c.scourgeInBase; ++i) game.at(t += 1000, static_cast<uint8_t>(6 + i), RightClick(-3000, -3000));
    if (c.mapWinner) game.store(t += 1000, "Global", "Winner", c.mapWinner);
    game.until(t += 1000);
    for (int i = 0; i < c.sentinelFF; ++i) game.builder().chat(static_cast<uint8_t>(1 + i), 0, "ff");
    for (int i = 0; i < c.scourgeFF; ++i) game.builder().chat(static_cast<uint8_t>(6 + i), 0, "FF!");
    for (int i = 0; i < c.gg; ++i) game.builder().chat(static_cast<uint8_t>(1 + i * 2), 0, "gg");
    game.until(t + 1000);
    auto load = LoadWithOptions(game.file(), {});
    ASSERT_TRUE(load->ok) << load->error;
    EXPECT_EQ(load->replay->mapEvents.mapWinner, c.expected)
        << c.sentinelFF << "/" << c.scourgeFF << "/" << c.gg << " " << c.sentinelInBase << "/" << c.scourgeInBase;
  }
}

// ---- games that are not DotA, and the settling common to every game (driven directly)

void Seat(Replay& r, uint8_t id, uint8_t team, uint8_t color, std::string_view name) {
  ReplayPlayer& p = r.player(id);
  p.id = id;
  p.team = team;
  p.color = color;
  p.slotStatus = 2;
  p.nameWide.assign(Utf8ToUtf16(name));
  p.orderIndex = r.playerCount;
  p.race = 2;
  r.playerOrder[static_cast<size_t>(r.playerCount++)] = id;
}

TEST(BuildsPostProcess, EndTimesLeaveTimesAndSaver) {
  auto r = std::make_unique<Replay>();
  Seat(*r, 1, 0, 0, "Alpha");
  Seat(*r, 2, 1, 1, "alphabet");
  Seat(*r, 3, 1, 2, "Gamma");
  r->endTime = 100000;
  r->mapEndTime = 90000;
  r->player(1).leaveTime = 50000;
  r->player(2).leaveTime = 95000;
  AnalysisOptions options;
  options.ownNames = " zeta,ALPHA;gamma";
  PostProcessDota(*r, nullptr, options);
  EXPECT_EQ(r->endTime, 90000);
  EXPECT_EQ(r->mapEndTime, 100000);
  EXPECT_EQ(r->player(1).leaveTime, 50000);
  EXPECT_EQ(r->player(2).leaveTime, 90000);
  EXPECT_EQ(r->player(3).leaveTime, 90000);
  EXPECT_EQ(r->saverId, 2);  // "ALPHA" matches first; the last player beginning with it
  EXPECT_EQ(r->player(1).detectedRace, 2u);  // the slot's race as fallback
}

TEST(BuildsPostProcess, WinnerOfAGameThatIsNotDota) {
  struct Case {
    int32_t winnerTeam;
    uint32_t lostTeam;
    int32_t saver;
    int32_t expectedTeam;
    uint8_t expectedPlayer;
  } cases[] = {
      {15, 0, 3, 1, 0},      // the saver's team (two players: no single winner)
      {15, 0, 1, 0, 1},      // the saver alone in his team
      {15, 0, 0, -1, 0},     // no saver known: unknown, not the team of player record 0
      {15, 0b10, 0, 0, 1},   // ... though the lost teams still tell
      {-1, 0b10, 0, 0, 1},   // team 1 lost: the one player left is the winner
      {-1, 0, 0, -1, 0},     // nobody lost: no winner
      {-1, 0b11, 0, -1, 0},  // everybody lost
      {1, 0, 0, 1, 0},       // named by the game
  };
  for (const Case& c : cases) {
    auto r = std::make_unique<Replay>();
    Seat(*r, 1, 0, 0, "A");
    Seat(*r, 2, 1, 1, "B");
    Seat(*r, 3, 1, 2, "C");
    Seat(*r, 4, 12, 12, "Watcher");
    r->player(4).observer = true;
    r->endTime = 1000;
    r->winnerTeam = c.winnerTeam;
    r->lostTeam = c.lostTeam;
    r->saverId = c.saver;
    r->gameModeText.assign("stale");
    PostProcessDota(*r, nullptr, {});
    EXPECT_EQ(r->winnerTeam, c.expectedTeam) << c.winnerTeam << " " << c.lostTeam;
    EXPECT_EQ(r->builds.winnerPlayer, c.expectedPlayer) << c.winnerTeam << " " << c.lostTeam;
    EXPECT_TRUE(r->gameModeText.view().empty());
  }
}

TEST(BuildsPostProcess, AbsurdMapFiguresStayInsideTheirArrays) {
  auto r = std::make_unique<Replay>();
  Seat(*r, 1, 0, 1, "A");
  Seat(*r, 2, 1, 7, "B");
  r->isDota = true;
  r->dotaMajor = 6;
  r->endTime = 1000000;
  ReplayPlayer& a = r->player(1);
  a.mapStats.deathCount = 100000;
  a.mapStats.deaths = INT32_MAX;
  a.mapStats.gold = -5000;
  a.mapStats.level = 1;
  r->player(2).mapStats.deaths = INT32_MAX;
  a.build.mapHero = HeroRecordForReport(*r, 0, 1);
  a.build.itemBuild.count = 100000;
  a.build.rightClickCount = 3;
  a.actionCount = 5;
  a.rightClicks = 10;  // more categorised than counted
  r->builds.heroes[0].skillClickCount = 5000;
  PostProcessDota(*r, &FixtureData684(), {});
  EXPECT_EQ(r->builds.scourgeScore, INT32_MAX);
  EXPECT_EQ(a.build.otherActions, 0u);
  float pos[2], target[2];
  HeroPositionAt(*r, 1, 5000, pos, target);
}

}  // namespace
}  // namespace vantor
