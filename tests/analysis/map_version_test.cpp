// Map version detection, the game mode from commands and from the map, creep spawn time.

#include <gtest/gtest.h>

#include "analysis/game_mode.h"
#include "analysis/map_version.h"
#include "support/dota_game.h"

namespace vantor {
namespace {

using test::DotaGame;
using test::LoadDota;

TEST(MapVersion, FromMapPath) {
  struct Case {
    const char* path;
    bool found;
    int major, minor, letter;
  } cases[] = {
      {"Maps\\Download\\DotA Allstars v6.64.w3x", true, 6, 64, 0},
      {"Maps\\dota_allstars_v6.59c.w3x", true, 6, 59, 2},
      {"DotA v6.48b.w3x", true, 6, 48, 1},
      {"Maps\\DOTA ALLSTARS V6.83d.w3x", true, 6, 83, 0},  // case ignored; only b and c count
      {"DotA Allstars v6.5.w3x", false, 6, 0, 0},           // one digit after the point
      {"DotA Allstars vX.w3x", false, 0, 0, 0},             // later positions are not tried
      {"DotA Allstars vX DotA v6.60.w3x", false, 0, 0, 0},
      {"DotA Allstars v0.60.w3x", false, 0, 60, 0},         // major 0
      {"DotA Allstars v6", false, 6, 0, 0},                 // no point
      {"DotA Allstars v6.", false, 6, 0, 0},
      {"DotA Allstars v6.6", false, 6, 0, 0},
      {"DotA Allstars v", false, 0, 0, 0},
      {"Maps\\Download\\qcloud_20027218.w3x", false, 0, 0, 0},
      {"My DotA v6.77.w3x", true, 6, 77, 0},
      {"", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    DotaMapVersion v = ParseDotaMapVersion(c.path);
    EXPECT_EQ(v.found, c.found) << c.path;
    EXPECT_EQ(v.major, c.major) << c.path;
    EXPECT_EQ(v.minor, c.minor) << c.path;
    EXPECT_EQ(v.letter, c.letter) << c.path;
  }
}

TEST(MapVersion, TeamsDecide) {
  // The fixture data knows 6.84, so a DotA replay loads fully.
  {
    auto load = LoadDota(DotaGame().until(1000).file());
    ASSERT_TRUE(load->ok) << load->error;
    EXPECT_TRUE(load->replay->isDota);
    EXPECT_EQ(load->replay->dotaMinor, 84);
  }
  {  // a player in colour 6 (the Scourge's own computer colour)
    DotaGame game("DotA Allstars v6.84.w3x", false);
    game.builder().human(1, "A", 0, 1).human(2, "B", 1, 6);
    auto load = LoadDota(game.until(1000).file());
    ASSERT_TRUE(load->ok) << load->error;
    EXPECT_FALSE(load->replay->isDota);
    EXPECT_EQ(load->replay->dotaMajor, 6);  // the version fields keep what the path said
    EXPECT_EQ(load->replay->gameModeText.view(), "");
  }
  {  // a colour-3 player in team 1
    DotaGame game("DotA Allstars v6.84.w3x", false);
    game.builder().human(1, "A", 0, 1).human(2, "B", 1, 3);
    auto load = LoadDota(game.until(1000).file());
    EXPECT_FALSE(load->replay->isDota);
  }
  {  // observers (colour 12 and above) are not checked
    DotaGame game("DotA Allstars v6.84.w3x", false);
    game.builder().human(1, "A", 0, 1).human(2, "B", 1, 7).observer(3, "Obs");
    auto load = LoadDota(game.until(1000).file());
    EXPECT_TRUE(load->replay->isDota);
  }
}

TEST(MapVersion, OverrideForRenamedMaps) {
  DotaGame game("Maps\\Download\\qcloud_20027218.w3x");
  {
    auto load = LoadDota(game.until(1000).file());
    ASSERT_TRUE(load->ok) << load->error;
    EXPECT_FALSE(load->replay->isDota);
  }
  test::DotaLoadSettings settings;
  settings.dotaVersion = MakeVersion(6, 84);
  auto load = LoadDota(game.file(), settings);
  ASSERT_TRUE(load->ok) << load->error;
  EXPECT_TRUE(load->replay->isDota);
  EXPECT_EQ(load->replay->dotaMajor, 6);
  EXPECT_EQ(load->replay->dotaMinor, 84);
  EXPECT_EQ(load->replay->dotaVersion, MakeVersion(6, 84));
  EXPECT_EQ(load->replay->dotaData->version, MakeVersion(6, 84));
  EXPECT_EQ(load->replay->gameModeText.view(), "Normal mode");

  // A version without data fails the load with a reason.
  settings.dotaVersion = MakeVersion(6, 12);
  auto missing = LoadDota(game.file(), settings);
  EXPECT_FALSE(missing->ok);
  EXPECT_NE(missing->error.find("6.12"), std::string::npos) << missing->error;
}

TEST(GameMode, Keywords) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"apsd", "-apsd"},
      {"allpicksingledraft", "-apsd"},
      {"sdap", "-sdap"},
      {"apap", "-ap"},
      {"xapsd", "-apsd"},
      {"", "-"},
      {"zzz", "-"},
      {"APSD", "-"},  // the table is lower case and matched exactly
      {"experimentalrunesso", "-erso"},
      {"arxlemdu", "-arxlemdu"},
      {"aapp", "-aa"},  // "aa" is removed first; "pp" begins nothing
      {"axp", "-"},
  };
  for (const Case& c : cases) {
    Replay replay;
    MatchModeKeywords(replay, c.text);
    EXPECT_EQ(replay.gameModeText.view(), c.expected) << c.text;
  }
  Replay replay;
  replay.gameModeFlags = kModeWtf | 1;
  MatchModeKeywords(replay, "sd");
  EXPECT_EQ(replay.gameModeFlags, kModeWtf | (uint64_t{1} << kModeSingleDraft));

  // A long text of non-keywords with keywords at its end stays fast and exact.
  std::string text(5000, 'x');
  text += "apsdsoxl";
  MatchModeKeywords(replay, text);
  EXPECT_EQ(replay.gameModeText.view(), "-apsdsoxl");
}

TEST(GameMode, FromCommands) {
  struct Case {
    std::vector<std::tuple<uint32_t, uint8_t, const char*>> commands;
    const char* expected;
  } cases[] = {
      {{{5000, 1, "-ApSd"}}, "-apsd"},
      {{{16000, 1, "-apsd"}}, "Normal mode"},       // too late
      {{{3000, 2, "-ar"}}, "Normal mode"},          // not the lowest colour
      {{{3000, 1, "apsd"}}, "Normal mode"},         // no "-"
      {{{3000, 1, "-apsd"}, {4000, 1, "-wtf"}}, "-apsd -wtf"},
      {{{3000, 1, "-wtf"}}, "-wtf"},
      {{}, "Normal mode"},
      {{{3000, 1, "-ap"}, {4000, 1, "-ar"}}, "-ap"},  // the first mode command wins
      {{{3000, 1, "-a-p s-d!"}}, "-apsd"},
  };
  for (const Case& c : cases) {
    DotaGame game;
    for (auto [t, id, text] : c.commands) game.command(t, id, text);
    auto load = LoadDota(game.until(20000).file());
    ASSERT_TRUE(load->ok) << load->error;
    EXPECT_EQ(load->replay->gameModeText.view(), c.expected);
  }
}

TEST(GameMode, MapReportReplacesCommand) {
  DotaGame game;
  game.command(2000, 1, "-apsd").store(9000, "Data", "Modeardm", 3).store(10000, "Data", "Modecm", 0);
  auto load = LoadDota(game.until(20000).file());
  ASSERT_TRUE(load->ok) << load->error;
  EXPECT_EQ(load->replay->gameModeText.view(), "-cm");
  auto modes = load->events(11);
  ASSERT_EQ(modes.size(), 2u);
  EXPECT_EQ(modes[0], "@3|3@P3 has selected -ardm mode");
  EXPECT_EQ(modes[1], "Game mode automatically set to -cm");
}

TEST(GameMode, CreepSpawnTime) {
  struct Case {
    uint64_t flags;
    GameTime start;
    GameTime expected;
  } cases[] = {
      {0, 0, 120000},
      {1 << kModeAllPick, 0, 150000},
      {1 << kModeMirrorMatch, 0, 150000},
      {1 << kModeVoteRandom, 0, 150000},
      {1 << kModeLeague, 0, 210000},
      {1 << kModeRandomDraft, 0, 210000},
      {1 << kModeExtendedLeague, 0, 210000},
      {(1 << kModeAllPick) | (1 << kModeLeague), 0, 150000},
      {1 << kModeSingleDraft, 0, 120000},
      {1 << kModeAllPick, 95000, 95000},
  };
  for (const Case& c : cases) {
    Replay replay;
    replay.gameModeFlags = c.flags;
    replay.gameStartTime = c.start;
    EXPECT_EQ(CreepSpawnTime(replay), c.expected);
  }
}

}  // namespace
}  // namespace vantor
