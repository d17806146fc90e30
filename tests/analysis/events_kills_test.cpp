// Hero kills, sprees, multi-kills, deaths and assists as the map reports them.

#include <gtest/gtest.h>

#include "analysis/dota_events.h"
#include "core/text.h"
#include "support/dota_game.h"

namespace vantor {
namespace {

using test::DotaGame;
using test::LoadDota;
using test::PlayerInColor;

TEST(EventsKills, SpreesAndMultiKills) {
  DotaGame game;
  // The colour-1 player kills four Scourge heroes ten seconds apart.
  for (int i = 0; i < 4; ++i) game.store(60000 + 10000 * i, "Data", "Hero" + std::to_string(7 + i), 1);
  auto load = LoadDota(game.until(100000).file());
  ASSERT_TRUE(load->ok) << load->error;
  const Replay& r = *load->replay;

  EXPECT_EQ(load->events(4), (std::vector<std::string>{
                                 "@6|7@P7 (0-1) was killed by @1|1@P1 (1-0).",
                                 "@7|8@P8 (0-1) was killed by @1|1@P1 (2-0).",
                                 "@8|9@P9 (0-1) was killed by @1|1@P1 (3-0).",
                                 "@9|10@P10 (0-1) was killed by @1|1@P1 (4-0).",
                             }));
  EXPECT_EQ(load->events(15), (std::vector<std::string>{"@1|1@P1 @m3@", "@1|1@P1 @m4@"}));
  EXPECT_EQ(load->events(14), (std::vector<std::string>{"@1|1@P1 @k2@", "@1|1@P1 @k3@", "@1|1@P1 @k4@"}));

  const DotaPlayerStats& killer = r.player(1).mapStats;
  EXPECT_EQ(killer.kills, 4);
  EXPECT_EQ(killer.deaths, 0);
  for (int victim = 6; victim <= 9; ++victim) {
    const DotaPlayerStats& v = r.player(static_cast<uint8_t>(victim)).mapStats;
    EXPECT_EQ(v.deaths, 1);
    EXPECT_EQ(v.deathCount, 1);
    EXPECT_EQ(v.deathTimes[0], 60000 + 10000 * (victim - 6));
    EXPECT_EQ(v.reviveTimes[0], v.deathTimes[0] + 4000);  // level 1
    EXPECT_EQ(v.killedBy[1], 1u);
    EXPECT_EQ(killer.killsOf[static_cast<size_t>(victim)], 1u);
  }
  // The kill messages belong to the killer.
  for (const ChatMessage& m : r.messages)
    if (m.mode == kChatSystem && m.eventType == 4) {
      EXPECT_EQ(m.playerId, 1);
    }
}

TEST(EventsKills, SpreeWordsAndCaps) {
  DotaGame game;
  // Twelve kills by colour 7, 2 s apart, alternating victims; the fifth and later multi-kills
  // stay at 5 and the tenth and later sprees read 0.
  for (int i = 0; i < 12; ++i) game.store(100000 + 2000 * i, "Data", "Hero" + std::to_string(1 + i % 5), 7);
  auto load = LoadDota(game.until(200000).file());
  ASSERT_TRUE(load->ok) << load->error;
  auto sprees = load->events(15);
  ASSERT_EQ(sprees.size(), 10u);
  EXPECT_EQ(sprees[0], "@6|7@P7 @m3@");
  EXPECT_EQ(sprees[6], "@6|7@P7 @m9@");
  EXPECT_EQ(sprees[7], "@6|7@P7 @m0@");
  EXPECT_EQ(sprees[9], "@6|7@P7 @m0@");
  auto multi = load->events(14);
  ASSERT_EQ(multi.size(), 11u);
  EXPECT_EQ(multi[3], "@6|7@P7 @k5@");
  EXPECT_EQ(multi[10], "@6|7@P7 @k5@");
}

TEST(EventsKills, StreakEndsWithDeathMultiKillWithTime) {
  DotaGame game;
  game.store(60000, "Data", "Hero7", 1)
      .store(61000, "Data", "Hero8", 1)
      .store(62000, "Data", "Hero1", 7)   // P1 dies: his streak starts over
      .store(63000, "Data", "Hero9", 1)   // multi-kill count goes on (within 18 s of the last kill)
      .store(64000, "Data", "Hero10", 1)
      .store(90000, "Data", "Hero11", 1);  // more than 18 s later: count 1
  auto load = LoadDota(game.until(100000).file());
  ASSERT_TRUE(load->ok) << load->error;
  // Without the death the third to fifth kills would have made sprees of 3, 4 and 5.
  EXPECT_EQ(load->events(15), (std::vector<std::string>{"@1|1@P1 @m3@"}));
  EXPECT_EQ(load->events(14), (std::vector<std::string>{"@1|1@P1 @k2@", "@1|1@P1 @k3@", "@1|1@P1 @k4@"}));
  EXPECT_EQ(load->replay->player(1).mapStats.kills, 5);
  EXPECT_EQ(load->replay->player(1).mapStats.deaths, 1);
}

TEST(EventsKills, OtherKillers) {
  DotaGame game;
  game.store(60000, "Data", "Hero1", 6)    // the Scourge's creeps or towers
      .store(61000, "Data", "Hero2", 0)    // the Sentinel's own
      .store(62000, "Data", "Hero3", 12)   // neutral creeps
      .store(63000, "Data", "Hero4", 4)    // himself
      .store(64000, "Data", "Hero5", 2)    // a teammate
      .store(65000, "Data", "Hero7", 2)    // a counted kill after all that
      .store(66000, "Data", "Hero6", 1);   // nobody sits in colour 6: no message, nothing counted
  auto load = LoadDota(game.until(70000).file());
  ASSERT_TRUE(load->ok) << load->error;
  EXPECT_EQ(load->events(4), (std::vector<std::string>{
                                 "@1|1@P1 (0-1) was killed by @u@.",
                                 "@2|2@P2 (0-1) was killed by @s@.",
                                 "@3|3@P3 (0-1) was killed by @n@.",
                                 "@4|4@P4 (0-1) has killed himself.",
                                 "@5|5@P5 (0-1) was killed by his teammate @2|2@P2 (0-1).",
                                 "@6|7@P7 (0-1) was killed by @2|2@P2 (1-1).",
                             }));
  const Replay& r = *load->replay;
  EXPECT_EQ(r.player(4).mapStats.kills, 0);
  EXPECT_EQ(r.player(4).mapStats.deaths, 1);
  EXPECT_EQ(r.player(2).mapStats.kills, 1);
  EXPECT_EQ(r.player(0).mapStats.kills, 0);
  EXPECT_EQ(r.player(0).mapStats.deaths, 0);
}

TEST(EventsKills, ReviveTimeFollowsLevel) {
  DotaGame game;
  game.store(50000, "Data", "Level6", 7).store(60000, "Data", "Hero7", 1);
  auto load = LoadDota(game.until(70000).file());
  ASSERT_TRUE(load->ok) << load->error;
  const DotaPlayerStats& v = load->replay->player(PlayerInColor(7)).mapStats;
  EXPECT_EQ(v.level, 6);
  EXPECT_EQ(v.reviveTimes[0], 60000 + 6 * 4000);
}

TEST(EventsKills, NamesWithScoreFrom654) {
  // A replay of DotA before 6.54: plain names.
  Replay replay;
  replay.dotaMajor = 6;
  replay.dotaMinor = 53;
  replay.player(1).name.assign("Anna");
  replay.player(1).mapStats.kills = 3;
  replay.mapEvents.reportedFigures = kFigureKills | kFigureDeaths;
  EXPECT_EQ(DisplayName(replay, 1), "Anna");
  replay.dotaMinor = 54;
  EXPECT_EQ(DisplayName(replay, 1), "Anna (3-0)");
  // Only from figures known at that moment: the deaths alone, or nothing, give the plain name.
  replay.mapEvents.reportedFigures = kFigureDeaths;
  EXPECT_EQ(DisplayName(replay, 1), "Anna");
  replay.player(1).mapStats.knownFigures = kFigureKills;  // the platform's figure for him
  EXPECT_EQ(DisplayName(replay, 1), "Anna (3-0)");
  replay.mapEvents.reportedFigures = kFigureKills | kFigureDeaths;
  char small[6];
  EXPECT_EQ(std::string(small, DisplayName(replay, 1, small, sizeof small)), "Anna (");
}

TEST(EventsKills, Assists) {
  DotaGame game;
  game.store(60000, "Data", "Hero7", 1)
      .store(60100, "Data", "Assist2", 7)   // named in the kill text
      .store(60150, "Data", "Assist3", 7)   // "/" before later ones
      .store(60200, "Data", "Assist1", 7)   // the killer himself: counted, not named
      .store(60300, "Data", "Assist4", 7)   // 300 ms after the kill: counted, not named
      .store(60350, "Data", "Assist8", 7)   // same side as the victim: nothing
      .store(60400, "Data", "Assist5", 8);  // another victim: counted, not named
  test::DotaLoadSettings settings;
  settings.chatAssists = true;
  auto load = LoadDota(game.until(70000).file(), settings);
  ASSERT_TRUE(load->ok) << load->error;
  EXPECT_EQ(load->events(4),
            (std::vector<std::string>{"@6|7@P7 (0-1) was killed by @1|1@P1 (1-0). Assist: @2|2@P2/@3|3@P3"}));
  const Replay& r = *load->replay;
  for (const ChatMessage& m : r.messages)
    if (m.eventType == 4 && m.mode == kChatSystem) {
      EXPECT_EQ(m.textWide.view(), Utf8ToUtf16(m.text.view()));
    }
  EXPECT_EQ(r.player(2).mapStats.assists, 1);
  EXPECT_EQ(r.player(3).mapStats.assists, 1);
  EXPECT_EQ(r.player(1).mapStats.assists, 1);
  EXPECT_EQ(r.player(4).mapStats.assists, 1);
  EXPECT_EQ(r.player(5).mapStats.assists, 1);
  EXPECT_EQ(r.player(PlayerInColor(8)).mapStats.assists, 0);

  // Without "chatAssists" the text stays as it was; the counts are the same.
  auto plain = LoadDota(game.file());
  EXPECT_EQ(plain->events(4), (std::vector<std::string>{"@6|7@P7 (0-1) was killed by @1|1@P1 (1-0)."}));
  EXPECT_EQ(plain->replay->player(2).mapStats.assists, 1);
}

TEST(EventsKills, QuickLoadCountsWithoutMessages) {
  DotaGame game;
  for (int i = 0; i < 4; ++i) game.store(60000 + 1000 * i, "Data", "Hero" + std::to_string(7 + i), 1);
  test::DotaLoadSettings settings;
  settings.quick = true;
  auto load = LoadDota(game.until(70000).file(), settings);
  ASSERT_TRUE(load->ok) << load->error;
  EXPECT_TRUE(load->events().empty());
  EXPECT_EQ(load->replay->player(1).mapStats.kills, 4);
  EXPECT_EQ(load->replay->player(6).mapStats.killedBy[1], 1u);
}

}  // namespace
}  // namespace vantor
