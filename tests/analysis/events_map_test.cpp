// The map's reports other than kills: buildings, couriers, Roshan, Aegis, runes, the draft,
// levels, creep stats, the slot-numbered final figures, the winner, "-switch", and what absurd
// values do.

#include <gtest/gtest.h>

#include <cstring>

#include "analysis/dota_data.h"
#include "analysis/dota_events.h"
#include "support/dota_game.h"

namespace vantor {
namespace {

using test::DotaGame;
using test::LoadDota;
using test::PlayerInColor;

// Builds small artificial games, loads them, and compares the replay's state and event texts with
// what the map's reports should produce. A report is a `store` of time, table, key and value; the
// key usually says what happened and the value who did it, as a player colour, with 0 for the
// Sentinel, 6 for the Scourge and 12 for neutrals. Colours and player ids differ on the Scourge
// side: colour 7 is player id 6, hence `PlayerInColor`. Two tests skip the loader and call the
// index and text functions directly, and the switch test uses chat commands. `Id` turns an object
// id's text into the signed value a store carries.
int32_t Id(const char* text) { return static_cast<int32_t>(TextToObjectId(text)); }

TEST(EventsMap, BuildingIndexTable) {
  struct Case {
    // Each side owns 18 places. Towers of levels 1 to 3 take lane * 3 + level - 1, so lane 2 level
    // 3 is 8; melee barracks take 9 + lane, ranged 12 + lane, the level-4 towers start at 15 and
    // the main building is 17. Side 1 adds 18, so its ranged barracks in lane 2 are 18 + 12 + 2 =
    // 32. Level is ignored for barracks, lane and level for the main building, and any other
    // argument out of range gives -1.
    int side, kind, lane, level, expected;
  } cases[] = {
      {0, kBuildingTower, 0, 1, 0},   {0, kBuildingTower, 0, 3, 2},  {0, kBuildingTower, 1, 1, 3},
      {0, kBuildingTower, 2, 3, 8},   {0, kBuildingMelee, 0, 0, 9},  {0, kBuildingMelee, 2, 7, 11},
      {0, kBuildingRanged, 1, 0, 13}, {0, kBuildingTower, 1, 4, 15}, {0, kBuildingMain, 9, 9, 17},
      {1, kBuildingTower, 0, 1, 18},  {1, kBuildingTower, 2, 3, 26}, {1, kBuildingMelee, 1, 0, 28},
      {1, kBuildingRanged, 2, 0, 32}, {1, kBuildingTower, 0, 4, 33}, {1, kBuildingMain, 0, 0, 35},
      {2, kBuildingTower, 0, 1, -1},  {0, kBuildingTower, 3, 1, -1}, {0, kBuildingTower, 0, 0, -1},
      {0, kBuildingTower, 0, 5, -1},  {0, 4, 0, 1, -1},              {-1, kBuildingMain, 0, 0, -1},
      {0, kBuildingMelee, -1, 0, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BuildingIndex(c.side, c.kind, c.lane, c.level), c.expected) << c.side << c.kind << c.lane << c.level;
}

TEST(EventsMap, TowersAndBarracks) {
  DotaGame game;
  // Tower digits are side, level, lane, while barracks digits are side, lane, kind. Tower112 is
  // therefore Scourge, level 1, bottom: 18 + 2 * 3 + 0 = 24. Rax101 is Scourge, top, ranged: 18 +
  // 12 + 0 = 30.
  game.store(600000, "Data", "Tower011", 7)    // a Scourge player
      .store(610000, "Data", "Tower011", 3)    // the Sentinel's own player: denied
      .store(620000, "Data", "Tower042", 0)    // level-4 towers: first, then second index
      .store(630000, "Data", "Tower042", 6)
      .store(640000, "Data", "Rax101", 2)
      .store(650000, "Data", "Rax010", 6)
      .store(660000, "Data", "Tower112", 12)   // neutral: recorded, no message
      .store(670000, "Data", "Tower123", 1)    // no such lane: message only
      .store(680000, "Data", "Tower01", 1);    // not three digits: nothing
  auto load = LoadDota(game.until(700000).file());
  ASSERT_TRUE(load->ok) << load->error;
  const auto& times = load->replay->mapEvents.buildingDeathTimes;
  // Two reports name this tower and the later time stands, though both still produce a message.
  EXPECT_EQ(times[3], 610000);
  // Both level-4 reports carry the same key, so the digits cannot tell the two towers apart; the
  // order of arrival does, filling 15 and then 16.
  EXPECT_EQ(times[15], 620000);
  EXPECT_EQ(times[16], 630000);
  EXPECT_EQ(times[30], 640000);
  EXPECT_EQ(times[10], 650000);
  EXPECT_EQ(times[24], 660000);
  // Zero means still standing. Nine reports mark only six places, because Tower011 comes twice and
  // the last two keys match no building; a stray write anywhere else would lower this count.
  int standing = 0;
  for (GameTime t : times) standing += t == 0;
  EXPECT_EQ(standing, 36 - 6);
  // Nothing in this game reports hero kills: the names carry no "(kills-deaths)", which would
  // be made of figures nobody knows.
  EXPECT_EQ(load->events(5), (std::vector<std::string>{
                                 "Sentinel middle level 1 tower was destroyed by @6|7@P7.",
                                 "Sentinel middle level 1 tower was denied by @3|3@P3.",
                                 "Sentinel bottom level 4 tower was denied by @s@.",
                                 "Sentinel bottom level 4 tower was destroyed by @u@.",
                                 "Scourge  level 2 tower was destroyed by @1|1@P1.",
                             }));
  EXPECT_EQ(load->events(6), (std::vector<std::string>{
                                 "Scourge top ranged barracks were destroyed by @2|2@P2.",
                                 "Sentinel middle melee barracks were destroyed by @u@.",
                             }));
}

TEST(EventsMap, CourierRoshanAegisTreeRunes) {
  DotaGame game;
  // The number in a courier key is the owner's colour and the value is the killer. The neutral
  // kill of Courier1 gives no message, just as with towers.
  game.store(300000, "Data", "Courier3", 8)
      .store(301000, "Data", "Courier9", 6)
      .store(302000, "Data", "Courier1", 12)
      .store(303000, "Data", "Tree", 75)
      .store(304000, "Data", "Throne", 40)
      .store(305000, "Data", "Roshan", 1)
      .store(306000, "Data", "Roshan", 0)
      .store(307000, "Data", "AegisOn", 7)
      .store(308000, "Data", "AegisOff", 7)
      .store(309000, "Data", "RuneStore3", 2)
      .store(310000, "Data", "RuneUse3", 2)
      .store(311000, "Data", "RuneUse3", 2)
      .store(312000, "Data", "RuneUse1", 4);
  auto load = LoadDota(game.until(320000).file());
  ASSERT_TRUE(load->ok) << load->error;
  EXPECT_EQ(load->events(7), (std::vector<std::string>{"@3|3@P3's courier was killed by @7|8@P8.",
                                                       "@8|9@P9's courier was killed by @u@."}));
  EXPECT_EQ(load->events(8), (std::vector<std::string>{"The World Tree is at 75%!", "The Frozen Throne is at 40%!"}));
  EXPECT_EQ(load->events(9),
            (std::vector<std::string>{"Roshan has been slain by @u@!", "Roshan has been slain by @s@!"}));
  EXPECT_EQ(load->events(10), (std::vector<std::string>{"@6|7@P7 has acquired Aegis of the Immortal",
                                                        "@6|7@P7 has lost the Aegis of the Immortal"}));
  // A rune use is worded by what the player holds. Colour 2 stores rune 3, so his first use spends
  // the stored rune; the second, with the same key and value, finds nothing stored and counts as
  // picked up from the ground. Colour 4 never stored one.
  EXPECT_EQ(load->events(12), (std::vector<std::string>{
                                  "@2|2@P2 has bottled the @r3@ rune",
                                  "@2|2@P2 has used the stored @r3@ rune",
                                  "@2|2@P2 has acquired a @r3@ rune",
                                  "@4|4@P4 has acquired a @r1@ rune",
                              }));
  for (const ChatMessage& m : load->replay->messages)
    if (m.mode == kChatSystem && m.eventType == 7 && m.text.view().find("P8") != std::string_view::npos) {
      // P8 appears only as the killer of P3's courier, so the message belongs to the killer and
      // not to the courier's owner.
      EXPECT_EQ(m.playerId, PlayerInColor(8));
    }
  EXPECT_TRUE(load->replay->mapEvents.hasMapStats);
}

TEST(EventsMap, Draft) {
  DotaGame game;
  // Draft values may be a hero number or a unit id, and both forms must lead to the same hero
  // table. The number in a Ban or Pick key is a player colour that decides the side.
  game.store(10000, "Data", "Pool1", 1)             // hero number 1: Storm Walker
      .store(10100, "Data", "Pool2", Id("UN01"))    // a unit id: Night Stalker
      .store(10200, "Data", "Pool3", 99)            // no such hero
      .store(20000, "Data", "Ban1", 4)
      .store(21000, "Data", "Ban7", Id("HW0A"))     // Storm Walker's other form
      .store(22000, "Data", "Pick1", 5)
      .store(23000, "Data", "Pick8", Id("UL01"))
      .store(24000, "Data", "Pick2", 77);           // unknown hero: no entry, no message
  auto load = LoadDota(game.until(30000).file());
  ASSERT_TRUE(load->ok) << load->error;
  const DotaMapEvents& ev = load->replay->mapEvents;
  const DotaData& data = *load->replay->dotaData;
  // The draft arrays hold indices into the hero table, not the numbers or ids the map sent. The
  // result is dereferenced at once, so the counts are asserted before any entry is read.
  auto heroName = [&](int index) { return data.HeroByIndex(index)->name; };
  ASSERT_EQ(ev.heroPoolCount, 2);
  EXPECT_EQ(heroName(ev.heroPool[0]), "Storm Walker");
  EXPECT_EQ(heroName(ev.heroPool[1]), "Night Stalker");
  ASSERT_EQ(ev.banCount[0], 1);
  ASSERT_EQ(ev.banCount[1], 1);
  EXPECT_EQ(heroName(ev.bans[0][0]), "Night Stalker");
  EXPECT_EQ(heroName(ev.bans[1][0]), "Storm Walker");
  ASSERT_EQ(ev.pickCount[0], 1);
  ASSERT_EQ(ev.pickCount[1], 1);
  EXPECT_EQ(heroName(ev.picks[0][0]), "Frost Witch");
  EXPECT_EQ(heroName(ev.picks[1][0]), "Grave Lord");
  // Sides count from 1 here, while the pick and ban arrays count from 0. The first ban came from
  // colour 1, so the Sentinel, side 1, opened the draft.
  EXPECT_EQ(ev.firstDraftSide, 1);
  // Messages name the side's captain rather than the colour in the key: Pick8 is credited to P7.
  // They also use the hero's proper name, where the table's `name` is the class name.
  EXPECT_EQ(load->events(13), (std::vector<std::string>{
                                  "@1|1@P1 has banned Balanar",
                                  "@6|7@P7 has banned Ka",
                                  "@1|1@P1 has picked Frost",
                                  "@6|7@P7 has picked Mortis",
                              }));
}

TEST(EventsMap, DraftWithoutCaptainAndSideOrder) {
  DotaGame game("DotA Allstars v6.84.w3x", false);
  // The only player sits on the Scourge side in colour 7, which leaves the Sentinel without anyone
  // to act as captain.
  game.builder().human(1, "Solo", 1, 7);
  game.store(20000, "Data", "Pick9", 2).store(21000, "Data", "Ban3", 3);
  auto load = LoadDota(game.until(30000).file());
  ASSERT_TRUE(load->ok) << load->error;
  EXPECT_EQ(load->replay->mapEvents.firstDraftSide, 2);
  // Pick9 names a colour nobody plays, yet the side's captain, Solo, gets the message. Ban3
  // belongs to the side without players, so the side itself is named.
  EXPECT_EQ(load->events(13),
            (std::vector<std::string>{"@1|7@Solo has picked Iron", "@s@ has banned Moonblade"}));
  // Player id 0 stands for no captain. The second result, 1, is Solo's player id and not his
  // colour, which is 7.
  EXPECT_EQ(SideCaptain(*load->replay, 1), 0);
  EXPECT_EQ(SideCaptain(*load->replay, 2), 1);
}

TEST(EventsMap, LevelsCreepsAndStart) {
  DotaGame game;
  game.store(95000, "Data", "GameStart", 1)
      .store(200000, "Data", "Level3", 2)
      .store(210000, "Data", "Level2", 2)   // lower than reached: nothing
      .store(220000, "Data", "Level4", 2)
      .store(230000, "Data", "CK12D3N4", 7)
      .store(231000, "Data", "CK5D1", 7);   // incomplete: nothing
  auto load = LoadDota(game.until(240000).file());
  ASSERT_TRUE(load->ok) << load->error;
  const Replay& r = *load->replay;
  EXPECT_EQ(r.gameStartTime, 95000);
  const DotaPlayerStats& p2 = r.player(2).mapStats;
  EXPECT_EQ(p2.level, 4);
  // Entry n holds the time of level n + 1. The first report jumps straight to level 3, so the
  // skipped level 2 gets the same time, and the late Level2 report must not overwrite it.
  EXPECT_EQ(p2.levelTimes[1], 200000);
  EXPECT_EQ(p2.levelTimes[2], 200000);
  EXPECT_EQ(p2.levelTimes[3], 220000);
  EXPECT_EQ(p2.levelTimes[4], 0);
  const DotaPlayerStats& p7 = r.player(PlayerInColor(7)).mapStats;
  // The three numbers after CK, D and N are running totals that replace the old ones. The key
  // without an N part is dropped whole; taking its first two numbers would leave 5 and 1 here.
  EXPECT_EQ(p7.creepKills, 12);
  EXPECT_EQ(p7.creepDenies, 3);
  EXPECT_EQ(p7.neutralKills, 4);
}

TEST(EventsMap, FinalFiguresHeroInventoryWinner) {
  DotaGame game;
  // For final figures the table name is the player's colour and the key is the number of the
  // figure. Key 9 is the hero, and 80 to 85 are the six inventory slots.
  game.store(1000000, "1", "1", 9)
      .store(1000000, "1", "2", 4)
      .store(1000000, "1", "3", 120)
      .store(1000000, "1", "4", 15)
      .store(1000000, "1", "5", 11)
      .store(1000000, "1", "6", 2345)
      .store(1000000, "1", "7", 33)
      .store(1000000, "7", "9", Id("UN01"))
      .store(1000000, "7", "80", Id("I005"))
      .store(1000000, "7", "85", Id("I0B5"))
      .store(1000000, "7", "83", Id("XXXX"))  // no such item: empty slot
      .store(1000000, "7", "89", Id("I005"))  // not a slot
      .store(1000000, "12", "1", 50)          // nobody in colour 12
      .store(1000000, "x1", "1", 50)          // not a number
      .store(1200000, "Global", "Winner", 2)
      .store(1200000, "Global", "Other", 1);
  auto load = LoadDota(game.until(1300000).file());
  ASSERT_TRUE(load->ok) << load->error;
  const Replay& r = *load->replay;
  const DotaPlayerStats& p1 = r.player(1).mapStats;
  EXPECT_EQ(p1.kills, 9);
  EXPECT_EQ(p1.deaths, 4);
  EXPECT_EQ(p1.creepKills, 120);
  EXPECT_EQ(p1.creepDenies, 15);
  EXPECT_EQ(p1.assists, 11);
  EXPECT_EQ(p1.gold, 2345);
  EXPECT_EQ(p1.neutralKills, 33);
  const ReplayPlayer& p7 = r.player(PlayerInColor(7));
  EXPECT_EQ(p7.mapStats.heroId, TextToObjectId("UN01"));
  ASSERT_GE(p7.build.mapHero, 0);
  // `mapHero` is a position in the replay's list of hero builds, and `heroType` there is a table
  // index, whereas `heroId` above keeps the raw unit id. The assertion before it keeps a negative
  // position from being used as an index.
  EXPECT_EQ(r.builds.heroes[static_cast<size_t>(p7.build.mapHero)].heroType, load->replay->dotaData->HeroByUnitId(TextToObjectId("UN01"))->index);
  const int bracer = load->replay->dotaData->ItemById(TextToObjectId("I005"))->index;
  // Slots 0 and 5 hold the same index although the stores used different ids: I0B5 is another id
  // of the item I005.
  EXPECT_EQ(p7.mapStats.finalInventory, (std::array<int32_t, 6>{bracer, 0, 0, 0, 0, bracer}));
  EXPECT_TRUE(r.endInventoryFlag);
  // Figures for a colour nobody plays must be dropped, not collected on player id 0.
  EXPECT_EQ(r.player(0).mapStats.kills, 0);
  EXPECT_EQ(r.mapEvents.mapWinner, 2);
  // The winner report also fells the loser's main building: the Scourge won, so place 17 gets the
  // report's time and the Scourge's own, 35, stays standing.
  EXPECT_EQ(r.mapEvents.buildingDeathTimes[17], 1200000);
  EXPECT_EQ(r.mapEvents.buildingDeathTimes[35], 0);
}

TEST(EventsMap, MapRenumbersPlayers) {
  DotaGame game;
  // The value is the player's new slot, counted without the colour 6 that stands for the Scourge,
  // so slot 7 becomes colour 8. The team follows from the slot.
  game.store(5000, "3", "id", 7).store(5000, "4", "id", 2).store(5000, "5", "id", 1000).store(5000, "2", "id", -1);
  auto load = LoadDota(game.until(6000).file());
  ASSERT_TRUE(load->ok) << load->error;
  const Replay& r = *load->replay;
  EXPECT_EQ(r.player(3).color, 8);
  EXPECT_EQ(r.player(3).team, 1);
  EXPECT_EQ(r.player(4).color, 2);
  EXPECT_EQ(r.player(4).team, 0);
  EXPECT_EQ(r.player(5).color, 5);  // absurd values change nothing
  EXPECT_EQ(r.player(2).color, 2);
}

TEST(EventsMap, AbsurdValuesStayInTheirArrays) {
  DotaGame game;
  game.store(60000, "Data", "Hero200", 1)
      .store(60000, "Data", "Assist200", 200)
      .store(60000, "Data", "Courier200", 200)
      .store(60000, "Data", "Level1000", 2)
      .store(60000, "Data", "Level99999999999999999999", 3)
      .store(60000, "Data", "RuneStore4294967296", 4)
      .store(60000, "Data", "RuneUse-1", 4)
      .store(60000, "Data", "Tower999", 5)
      .store(60000, "Data", "Rax999", 5)
      .store(60000, "Data", "Ban99999", 4)
      .store(60000, "Data", "CK-5D-6N-7", 1)
      .store(60000, "Data", "Hero1", -1)
      .store(60000, "Data", "Hero1", 200)
      .store(60000, "1", "2", -5)
      .store(60000, "1", "8", Id("I005"))
      .store(60000, "Global", "Winner", 3)
      .store(60000, "Global", "Winner", -1);
  // A hero repeated in the pool is added every time, so these 70 reports fill the list and the
  // surplus is dropped at its limit.
  for (int i = 0; i < 70; ++i) game.store(61000, "Data", "Pool1", 1);
  auto load = LoadDota(game.until(70000).file());
  ASSERT_TRUE(load->ok) << load->error;
  const Replay& r = *load->replay;
  const DotaPlayerStats blank{};
  // Levels beyond the time table are cut to its size, even when the number is too long for an
  // integer.
  EXPECT_EQ(r.player(2).mapStats.level, kMaxLevelTimes);
  EXPECT_EQ(r.player(3).mapStats.level, kMaxLevelTimes);
  EXPECT_EQ(r.player(1).mapStats.creepKills, -5);  // CK-5D-6N-7
  EXPECT_EQ(r.player(1).mapStats.creepDenies, -6);
  EXPECT_EQ(r.player(1).mapStats.neutralKills, -7);
  EXPECT_EQ(r.player(1).mapStats.deaths, -5);  // the final figure replaces the two counted deaths
  EXPECT_EQ(r.mapEvents.heroPoolCount, kMaxDraftHeroes);
  EXPECT_EQ(r.mapEvents.mapWinner, 0);
  EXPECT_EQ(r.mapEndTime, kNeverTime);
  // No store names these players, so their stats must equal a blank record byte for byte; this
  // catches a misplaced write in any field.
  for (int id = 6; id <= 10; ++id)
    EXPECT_EQ(std::memcmp(&r.player(static_cast<uint8_t>(id)).mapStats, &blank, sizeof blank), 0) << id;
  EXPECT_EQ(std::memcmp(&r.player(0).mapStats, &blank, sizeof blank), 0);
  // The counter is an int because a `uint8_t` would wrap from 255 to 0 and the loop would never
  // end.
  for (int id = 11; id < 256; ++id)
    ASSERT_EQ(std::memcmp(&r.player(static_cast<uint8_t>(id)).mapStats, &blank, sizeof blank), 0) << id;
  int fallen = 0;
  for (GameTime t : r.mapEvents.buildingDeathTimes) fallen += t != 0;
  EXPECT_EQ(fallen, 0);
}

TEST(EventsMap, TenThousandKills) {
  DotaGame game;
  // The key names the victim's colour, 7, which is player id 6, and the value names the killer.
  // The last kill falls at 60000 + 100 * 9999 = 1059900, before the game ends.
  for (int i = 0; i < 10000; ++i) game.store(60000 + 100 * static_cast<uint32_t>(i), "Data", "Hero7", 1);
  test::DotaLoadSettings settings;
  settings.quick = true;
  auto load = LoadDota(game.until(1100000).file(), settings);
  ASSERT_TRUE(load->ok) << load->error;
  const Replay& r = *load->replay;
  EXPECT_EQ(r.player(1).mapStats.kills, 10000);
  EXPECT_EQ(r.player(1).mapStats.killsOf[6], 10000u);
  const DotaPlayerStats& victim = r.player(6).mapStats;
  EXPECT_EQ(victim.deaths, 10000);
  // The totals go on counting after the list of death records is full. The list keeps the earliest
  // deaths, so its last entry still has the time of death number `kMaxDeathRecords`.
  EXPECT_EQ(victim.deathCount, kMaxDeathRecords);
  EXPECT_EQ(victim.deathTimes[kMaxDeathRecords - 1], 60000 + 100 * (kMaxDeathRecords - 1));
  const DotaPlayerStats blank{};
  // The next player id must stay blank, since writing past the victim's records could reach it.
  EXPECT_EQ(std::memcmp(&r.player(7).mapStats, &blank, sizeof blank), 0);
}

TEST(EventsMap, Switch) {
  auto build = [](bool switchMode, std::vector<std::pair<uint8_t, const char*>> votes, uint32_t voteStart) {
    DotaGame game;
    game.command(2000, 1, switchMode ? "-apso" : "-ap");
    // Player 3 asks for the second player of the other side, which is colour 8, player id 7.
    game.command(60000, 3, "-switch 2");
    uint32_t t = voteStart;
    // The time is raised before each vote, so the first falls one second after `voteStart`.
    for (auto [id, text] : votes) game.command(t += 1000, id, text);
    return LoadDota(game.until(t + 1000).file());
  };
  const uint8_t target = PlayerInColor(8);
  {
    // Four acceptances carry the switch, and "-switch accept" counts the same as "-ok".
    auto load = build(true, {{4, "-ok"}, {5, "-ok"}, {6, "-switch accept"}, {8, "-ok"}}, 60000);
    ASSERT_TRUE(load->ok) << load->error;
    const Replay& r = *load->replay;
    // Colour and team change hands while player ids stay. The message below still shows the
    // colours from before the exchange.
    EXPECT_EQ(r.player(3).color, 8);
    EXPECT_EQ(r.player(3).team, 1);
    EXPECT_EQ(r.player(target).color, 3);
    EXPECT_EQ(r.player(target).team, 0);
    EXPECT_EQ(load->events(0), (std::vector<std::string>{
                                   "The switch process between @3|3@P3 and @7|8@P8 has been completed "
                                   "successfully"}));
  }
  {  // three acceptances are not enough for ten players
    auto load = build(true, {{4, "-ok"}, {5, "-ok"}, {6, "-ok"}}, 60000);
    EXPECT_EQ(load->replay->player(3).color, 3);
  }
  {  // "-no" cancels
    // The same four players accept as in the successful case, but the refusal comes after two of
    // them, and the later acceptances do not revive the request.
    auto load = build(true, {{4, "-ok"}, {5, "-ok"}, {9, "-no"}, {6, "-ok"}, {8, "-ok"}}, 60000);
    EXPECT_EQ(load->replay->player(3).color, 3);
    EXPECT_TRUE(load->events(0).empty());
  }
  {  // after 60 seconds the acceptances are ignored
    // The request is made at 60000 and the votes fall at 119000 to 122000, so the first is in time
    // and the last two are too late; fewer than four count.
    auto load = build(true, {{4, "-ok"}, {5, "-ok"}, {6, "-ok"}, {8, "-ok"}}, 118000);
    EXPECT_EQ(load->replay->player(3).color, 3);
  }
  {  // without the "so" mode nothing happens
    auto load = build(false, {{4, "-ok"}, {5, "-ok"}, {6, "-ok"}, {8, "-ok"}}, 60000);
    EXPECT_EQ(load->replay->player(3).color, 3);
  }
}

TEST(EventsMap, RenderMarkupAsText) {
  // Player 1 is Anna, yet "@1|1@P1" must render as P1: the name written after a tag is kept. Only
  // a tag with nothing behind it, "@9@", takes the name from the replay. An "@" that opens no
  // complete tag stays as plain text.
  Replay replay;
  replay.player(1).name.assign("Anna");
  replay.player(9).name.assign("Zed");
  struct Case {
    const char* markup;
    const char* text;
  } cases[] = {
      {"@6|7@P7 (0-1) was killed by @1|1@P1 (1-0). Assist: @2|2@P2/@3|3@P3",
       "P7 (0-1) was killed by P1 (1-0). Assist: P2/P3"},
      {"@1|1@Anna @m3@", "Anna is on a killing spree!"},
      {"@1|1@Anna @m0@", "Anna is beyond GODLIKE. Someone KILL HIM!!!!!!"},
      {"@1|1@Anna @k5@", "Anna is on a Rampage!!!"},
      {"@1|1@Anna @k2@", "Anna just got a Double Kill!"},
      {"Roshan has been slain by @u@!", "Roshan has been slain by The Scourge!"},
      {"@s@ has banned Ka", "The Sentinel has banned Ka"},
      {"killed by @n@.", "killed by Neutral Creeps."},
      {"@2|2@P2 has bottled the @r3@ rune", "P2 has bottled the Double Damage rune"},
      {"@r7@ @k1@ @m1@", "  "},  // digits not listed give nothing
      {"@9@", "Zed"},
      {"@1@Anna has left the game.", "Anna has left the game."},
      {"50% @ home", "50% @ home"},
      {"cut @12", "cut @12"},
      {"cut @12|", "cut @12|"},
      {"@", "@"},
      {"@s", "@s"},
      {"@999999999999@x", "x"},
  };
  for (const Case& c : cases) EXPECT_EQ(RenderEventText(replay, c.markup), c.text) << c.markup;
}

}  // namespace
}  // namespace vantor
