// The game at one moment as the timeline draws it: heroes where their paths put them, buildings
// until they fall, wards for their lifetime, fading chat, ping rings, event texts in colours, and
// the playback clock's rules.

#include "export/timeline_frame.h"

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

// Plays a short scripted game and checks the pictures, lists and clock values the timeline derives
// from it. WalkingGame gives each test its own loaded replay, which some tests then edit in memory
// before asking for a frame; frames are built anew on each call, so such edits show at once. Times
// are in milliseconds, and many checks sit on both sides of a limit to fix which millisecond
// belongs to which state.
ObjectId Id(const char* text) { return TextToObjectId(text); }

// Storm Walker (player 1) walks, dies at 10:00 (level 10: back at 10:40) and walks again; Night
// Stalker (player 6) is picked but never ordered anywhere.
std::unique_ptr<test::DotaLoad> WalkingGame() {
  // The level is stored at 100000, ahead of the death at 600000, because the 40 seconds until the
  // revival depend on it. The last order comes after the revival at 640000, which leaves a stretch
  // where the hero is back but has not moved.
  DotaGame game;
  game.at(1000, 1, SelectUnit(Id("HW01"), 0x100))
      .at(1500, 6, SelectUnit(Id("UN01"), 0x200))
      .at(5000, 1, LearnOrBuy(Id("AW01")))
      .store(100000, "Data", "Level10", 1)
      .at(500000, 1, RightClick(0, 0))
      .store(600000, "Data", "Hero1", 7)
      .at(700000, 1, RightClick(1000, 1000))
      .until(800000);
  return LoadWithOptions(game.file(), {});
}

// The result points into the frame's own list, so the frame must outlive it; null means the player
// has no hero in that frame.
const FrameHero* HeroOfPlayer(const TimelineFrame& frame, uint8_t id) {
  for (const FrameHero& hero : frame.heroes)
    if (hero.playerId == id) return &hero;
  return nullptr;
}

ChatMessage Message(uint8_t playerId, int32_t mode, GameTime time, std::string_view text) {
  ChatMessage m;
  m.playerId = playerId;
  m.mode = mode;
  m.time = time;
  m.text.assign(text);
  return m;
}

TEST(TimelineFrame, HeroesStandWhereTheirPathsPutThemAndVanishWhileDead) {
  auto load = WalkingGame();
  ASSERT_TRUE(load->ok) << load->error;
  const Replay& replay = *load->replay;
  // These moments avoid the dead stretch from 600000 to 640000. The first lies before any move
  // order, yet the hero already has a position.
  for (GameTime clock : {400000, 550000, 650000, 710000, 790000}) {
    const TimelineFrame frame = BuildTimelineFrame(replay, clock, {});
    const FrameHero* hero = HeroOfPlayer(frame, 1);
    ASSERT_NE(hero, nullptr) << clock;
    float position[2], target[2];
    // The path lookup is the reference here: the frame must agree with it, whatever the walking
    // speed gives. Fixed coordinates are checked only at the fountain below.
    ASSERT_TRUE(HeroPositionAt(replay, 1, clock, position, target));
    EXPECT_FLOAT_EQ(hero->x, position[0]) << clock;
    EXPECT_FLOAT_EQ(hero->y, position[1]) << clock;
    EXPECT_FLOAT_EQ(hero->targetX, target[0]) << clock;
    EXPECT_EQ(hero->color, PlayerColor(1));
    EXPECT_FALSE(hero->icon.empty());
    EXPECT_EQ(HeroOfPlayer(frame, 6), nullptr) << "a hero never ordered anywhere has no position";
  }
  // Revived at 10:40 and not yet moved: at the Sentinel's fountain.
  const TimelineFrame revivedFrame = BuildTimelineFrame(replay, 650000, {});
  // The frame has a name because the pointer is read in the lines below; a temporary would be gone
  // by then.
  const FrameHero* revived = HeroOfPlayer(revivedFrame, 1);
  ASSERT_NE(revived, nullptr);
  EXPECT_FLOAT_EQ(revived->x, -6864);
  EXPECT_FLOAT_EQ(revived->y, -6784);
  EXPECT_EQ(HeroOfPlayer(BuildTimelineFrame(replay, 620000, {}), 1), nullptr);  // dead
}

TEST(TimelineFrame, BuildingsStandUntilTheyFallAndWardsLiveTheirLifetime) {
  auto load = WalkingGame();
  ASSERT_TRUE(load->ok) << load->error;
  Replay& replay = *load->replay;
  replay.mapEvents.buildingDeathTimes[3] = 300000;  // Sentinel middle level 1 tower
  auto standing = [&](GameTime clock, int index) {
    // Looping over a member of the returned frame keeps the whole temporary frame alive until the
    // loop ends.
    for (const FrameBuilding& b : BuildTimelineFrame(replay, clock, {}).buildings)
      if (b.index == index) return true;
    return false;
  };
  // Tower 3 is still counted at 0, since its death time lies ahead.
  EXPECT_EQ(BuildTimelineFrame(replay, 0, {}).buildings.size(), 36u);
  EXPECT_TRUE(standing(299999, 3));
  // The millisecond of the death already counts as fallen.
  EXPECT_FALSE(standing(300000, 3));
  EXPECT_TRUE(standing(300000, 21));
  TimelineSettings noBuildings;
  noBuildings.drawBuildings = false;
  EXPECT_TRUE(BuildTimelineFrame(replay, 0, noBuildings).buildings.empty());

  // A ward placed at 10:00 with "wardLife" 360 is there until 15:59.9 and gone at 16:00.
  replay.wards.push_back({-1000, 2000, 6, 600000});
  EXPECT_TRUE(BuildTimelineFrame(replay, 599999, {}).wards.empty());
  const auto alive = BuildTimelineFrame(replay, 959999, {}).wards;
  ASSERT_EQ(alive.size(), 1u);
  // Player 6 owns the ward but is drawn in colour 7; colour 6 belongs to the Scourge as a side, as
  // the event texts below show.
  EXPECT_EQ(alive[0].color, PlayerColor(7));
  EXPECT_FLOAT_EQ(alive[0].x, -1000);
  EXPECT_TRUE(BuildTimelineFrame(replay, 960000, {}).wards.empty());

  // The ward map of the stretch keeps it with its side and time.
  ASSERT_EQ(WardsPlaced(replay, 0, 600000).size(), 1u);
  // Sides count from 0 here, so 1 is the Scourge. The end of the stretch is included: a ward
  // placed at exactly 600000 is found.
  EXPECT_EQ(WardsPlaced(replay, 0, 600000)[0].side, 1);
  EXPECT_TRUE(WardsPlaced(replay, 600001, 700000).empty());
}

TEST(TimelineFrame, ChatFadesOverTheLastQuarterAndPingsRingForTwoSeconds) {
  auto load = WalkingGame();
  ASSERT_TRUE(load->ok) << load->error;
  Replay& replay = *load->replay;
  // Only the two messages added here may remain, because the checks read the first line and the
  // first ping by index.
  replay.messages.clear();
  replay.messages.push_back(Message(1, kChatAll, 100000, "mid"));
  // A ping is stored as a chat message too, but must not add a line: the 12000 case, after the
  // ping, still expects one.
  replay.messages.push_back(Message(6, kChatPing, 101000, ""));
  replay.messages.back().x = 500;
  struct Case {
    GameTime elapsed;
    size_t lines;
    double alpha;
  };
  // A line lives 16 seconds and fades over the last 4: at 14000 there are 2000 of 4000 left, so
  // alpha is 0.5, and at 16000 the line is gone.
  for (const Case& c : {Case{0, 1, 1.0}, Case{12000, 1, 1.0}, Case{14000, 1, 0.5}, Case{16000, 0, 0}}) {
    const TimelineFrame frame = BuildTimelineFrame(replay, 100000 + c.elapsed, {});
    ASSERT_EQ(frame.lines.size(), c.lines) << c.elapsed;
    if (c.lines == 0) continue;
    EXPECT_DOUBLE_EQ(frame.lines[0].alpha, c.alpha) << c.elapsed;
    ASSERT_EQ(frame.lines[0].runs.size(), 2u);
    const std::string& prefix = frame.lines[0].runs[0].text;  // with the hero's short name
    // Searching backwards from position 0 can match only at the start, so this tests how the
    // prefix begins.
    EXPECT_EQ(prefix.rfind("[All] P1 (", 0), 0u) << prefix;
    EXPECT_EQ(prefix.substr(prefix.size() - 3), "): ");
    EXPECT_EQ(frame.lines[0].runs[0].color, PlayerColor(1));
    EXPECT_EQ(frame.lines[0].runs[1].text, "mid");
  }
  auto pings = [&](GameTime clock) { return BuildTimelineFrame(replay, clock, {}).pings; };
  ASSERT_EQ(pings(101250).size(), 1u);
  // The ping is from 101000, so this is 250 ms into the first ring; 101750 is 750 ms, or 250 ms
  // into the second.
  EXPECT_DOUBLE_EQ(pings(101250)[0].radius, 25);
  EXPECT_DOUBLE_EQ(pings(101750)[0].radius, 25);  // the ring starts again every half second
  // At 1500 of 2000 ms an even fade from the start would give 0.25; 0.5 shows that the ping keeps
  // its full strength for a while first.
  EXPECT_DOUBLE_EQ(pings(102500)[0].alpha, 0.5);
  EXPECT_EQ(pings(102500)[0].color, PlayerColor(7));
  EXPECT_TRUE(pings(103000).empty());
}

TEST(TimelineFrame, EventMarkupBecomesColouredRuns) {
  auto load = WalkingGame();
  ASSERT_TRUE(load->ok) << load->error;
  const Replay& replay = *load->replay;
  struct Case {
    const char* markup;
    std::vector<TextRun> runs;
  };
  // The number after the bar picks the name's colour, and 0 leaves it white, so "Foe (1-2) got a "
  // is a single run: neighbouring text of one colour is joined. Unknown marks and a lone @ stay as
  // written.
  const Case cases[] = {
      {"@5|3@Name @m5@", {{"Name", PlayerColor(3)}, {" has a ", kWhite}, {"mega kill", EventColor(22)}, {"!", kWhite}}},
      {"@9|8@Foe @k2@",
       {{"Foe", PlayerColor(8)}, {" just got a ", kWhite}, {"Double Kill", EventColor(28)}, {"!", kWhite}}},
      {"@9|8@Foe @m0@",
       {{"Foe", PlayerColor(8)},
        {" is ", kWhite},
        {"beyond GODLIKE", EventColor(27)},
        {". Someone KILL HIM!!!!!!", kWhite}}},
      {"Roshan has been slain by @u@!",
       {{"Roshan has been slain by ", kWhite}, {"The Scourge", PlayerColor(6)}, {"!", kWhite}}},
      {"@9|0@Foe (1-2) got a @r3@ rune",
       {{"Foe (1-2) got a ", kWhite}, {"Double Damage", EventColor(17)}, {" rune", kWhite}}},
      {"broken @x@ and @", {{"broken @x@ and @", kWhite}}},
  };
  for (const Case& c : cases) {
    const std::vector<TextRun> runs = EventTextRuns(replay, c.markup, true);
    // Must stop the test on a mismatch, since the loop reads both lists by the same index.
    ASSERT_EQ(runs.size(), c.runs.size()) << c.markup;
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].text, c.runs[i].text) << c.markup;
      EXPECT_EQ(runs[i].color, c.runs[i].color) << c.markup;
    }
  }
  // A player of the game gets his hero's short name.
  const std::vector<TextRun> own = EventTextRuns(replay, "@1@P1 was killed", true);
  EXPECT_NE(own[0].text.find("P1 ("), std::string::npos);
  EXPECT_EQ(own[0].color, PlayerColor(1));
}

TEST(TimelineFrame, DeathMapPlacesADeathWhereTheHeroWalked) {
  auto load = WalkingGame();
  ASSERT_TRUE(load->ok) << load->error;
  const Replay& replay = *load->replay;
  const auto deaths = DeathSpots(replay, 0, 800000);
  ASSERT_EQ(deaths.size(), 1u);
  float position[2], target[2];
  // One millisecond before the death, while the hero is still alive and on his path.
  ASSERT_TRUE(HeroPositionAt(replay, 1, 599999, position, target));
  EXPECT_FLOAT_EQ(deaths[0].x, position[0]);
  EXPECT_FLOAT_EQ(deaths[0].y, position[1]);
  EXPECT_EQ(deaths[0].time, 600000);
  EXPECT_TRUE(DeathSpots(replay, 600001, 800000).empty());
}

TEST(TimelineFrame, HeroCardCountsLevelsAndSkillPointsUpToTheClock) {
  auto load = WalkingGame();
  ASSERT_TRUE(load->ok) << load->error;
  const Replay& replay = *load->replay;
  const auto before = HeroCardAt(replay, 1, 4999);
  const auto after = HeroCardAt(replay, 1, 5000);
  ASSERT_TRUE(before && after);
  EXPECT_EQ(before->level, 0);
  // The skill learned at 5000 counts from that very millisecond. The level is 1 and not 10 because
  // the stored level comes only at 100000.
  EXPECT_EQ(after->level, 1);
  int points = 0;
  // A skill slot can be empty and then adds no points.
  for (const auto& skill : after->skills) points += skill ? skill->points : 0;
  EXPECT_EQ(points, 1);
  EXPECT_EQ(after->playerName, "P1");
  EXPECT_FALSE(HeroCardAt(replay, 2, 5000));  // no hero
}

TEST(TimelineClock, TicksSpeedAndPlayback) {
  // The spacing grows with the game so that the ticks stay few: 9 steps here, 19 and 13 for the
  // two lengths below.
  EXPECT_EQ(SliderTickSpacing(2700000), 300000);  // 45 minutes
  EXPECT_EQ(SliderTickSpacing(19999), 1000);
  EXPECT_EQ(SliderTickSpacing(12000000), 900000);
  // Steps jump over 0, a speed at which the clock would stand still, in both directions.
  EXPECT_EQ(StepSpeed(1, -1), -1);  // never 0
  EXPECT_EQ(StepSpeed(-1, 1), 1);
  EXPECT_EQ(StepSpeed(4, 1), 5);
  EXPECT_EQ(StepSpeed(99, 1), 30);
  EXPECT_EQ(AdvanceClock(5000, 1000, -3, 60000), 2000);  // backwards three times real time
  // 2000 - 3 x 1000 would be -1000; the last line is held at the game's end in the same way, 61000
  // becoming 60000.
  EXPECT_EQ(AdvanceClock(2000, 1000, -3, 60000), 0);     // and stops at 0
  EXPECT_EQ(AdvanceClock(59000, 1000, 2, 60000), 60000);
}

TEST(TimelinePicture, MapCornersAndBasesLandOnThePicture) {
  // The map spans 14900 units across and 15200 down. Its y grows upwards while the picture's grows
  // downwards, so the highest y lands on row 0.
  EXPECT_EQ(MapToPicture(-7500, 7300, 512, 487).x, 0);
  EXPECT_EQ(MapToPicture(-7500, 7300, 512, 487).y, 0);
  EXPECT_EQ(MapToPicture(7400, -7900, 512, 487).x, 512);
  EXPECT_EQ(MapToPicture(7400, -7900, 512, 487).y, 487);
  const PicturePoint fountain = MapToPicture(-6864, -6784, 512, 487);
  // Rounded to the nearest pixel; cutting off the fraction would give 21.
  EXPECT_EQ(fountain.x, 22);   // 636 / 14900 x 512 = 21.85
  EXPECT_EQ(fountain.y, 451);  // 14084 / 15200 x 487 = 451.2
}

}  // namespace
}  // namespace vantor
