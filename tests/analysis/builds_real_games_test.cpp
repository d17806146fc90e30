// Skill builds of the real DotA games of the shared test data. With tables generated from the
// 6.84 object data of the test data (the closest version to these games' renamed maps): no
// hero's level times go backwards, refused clicks stay apart, and most levels name a skill. With
// the shipped tables, as a new user reads them: each build holds its own player's clicks.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include "analysis/datagen/datagen.h"
#include "analysis/dota_analysis.h"
#include "analysis/dota_data_store.h"
#include "gamedata/mpq_resource_archive.h"
#include "gamedata/resource_archive.h"
#include "replay/replay_reader.h"
#include "support/dota_fixtures.h"
#include "support/result_text.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

// Generates dota\6.84.txt into an archive in memory from the object data packed into a stand-in
// map. False (with the reason) when the test data are missing or generation fails.
bool Generate684(MemoryResourceArchive& archive, std::string& why) {
  const fs::path objectData = test::TestDataDir() / "gamedata" / "dota-6.84-ai";
  const fs::path war3 = test::TestDataDir() / "gamedata" / "war3-1.27.1";
  if (!fs::exists(objectData) || !fs::exists(war3)) {
    why = "no 6.84 object data";
    return false;
  }
  const fs::path map = test::MakeTempDir("builds_real_games") / "DotA.w3x";
  {
    auto packed = MpqResourceArchive::Open(map, true);
    if (!packed) return why = packed.error().message(), false;
    if (!test::FillArchiveFromFolder(**packed, objectData)) return false;
  }
  archive.writeText(kCommonDataFileName, DefaultCommonDataText());
  DotaDataStore store(archive);
  if (Result<void> common = store.LoadCommonData(); !common) return why = common.error().message(), false;
  GenerateOptions options;
  options.war3Folder = war3;
  Result<void> generated = GenerateVersionData("dota\\6.84.txt", map, store, options, nullptr);
  if (!generated) why = generated.error().message();
  return generated.ok();
}

TEST(BuildsRealGames, LevelTimesNeverGoBackwards) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(test::TestDataDir() / "replays" / "dota", ec))
    if (e.path().extension() == ".w3g") files.push_back(e.path());
  if (files.empty()) GTEST_SKIP() << "no real DotA games in the test data";
  std::sort(files.begin(), files.end());
  MemoryResourceArchive archive;
  std::string why;
  if (!Generate684(archive, why)) GTEST_SKIP() << why;
  DotaDataStore store(archive);
  ASSERT_TRUE(test::Ok(store.LoadCommonData()));

  int levels = 0, named = 0, rejected = 0, heroesOfLevelSix = 0;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    DotaAnalysisConfig config;
    config.dotaVersion = MakeVersion(6, 84);
    DotaAnalysis analysis(store, config);
    ReplayLoadOptions options;
    options.dotaVersion = config.dotaVersion;
    options.hooks = &analysis;
    Replay replay;
    ReplayReader reader;
    ASSERT_TRUE(reader.load(replay, bytes, options)) << reader.errorText();
    for (uint8_t id : replay.orderedIds()) {
      const int32_t index = replay.player(id).build.mapHero;
      if (index < 0) continue;
      const HeroRecord& hero = replay.builds.heroes[static_cast<size_t>(index)];
      heroesOfLevelSix += hero.levelCount >= 6;
      for (int l = 0; l < hero.levelCount; ++l) {
        ++levels;
        named += hero.skillAtLevel[static_cast<size_t>(l)] != 0;
        if (l > 0) {
          EXPECT_LE(hero.levelTime[static_cast<size_t>(l - 1)], hero.levelTime[static_cast<size_t>(l)])
              << replay.player(id).name.view() << " level " << l + 1;
        }
      }
      for (int i = 0; i < hero.skillClickCount; ++i) {
        const SkillClick& click = hero.skillClicks[static_cast<size_t>(i)];
        if (click.level < 0) {
          ++rejected;
        } else {
          // A placed click is the skill of its level, learned at its level's time.
          EXPECT_EQ(hero.skillAtLevel[static_cast<size_t>(click.level)], click.ability);
          EXPECT_EQ(hero.levelTime[static_cast<size_t>(click.level)], click.time);
        }
      }
    }
  }
  EXPECT_GT(heroesOfLevelSix, 140);
  EXPECT_GT(rejected, 0);
  // Before builds were read in order, 1,959 of 2,222 levels named a skill.
  EXPECT_GE(static_cast<int64_t>(named) * 2222, static_cast<int64_t>(levels) * 1959) << named << " of " << levels;
}

// A real game read as a new user reads it: the shipped tables, the version from the content.
struct ShippedLoad {
  Replay replay;
  bool ok = false;
};

std::unique_ptr<ShippedLoad> LoadWithShippedTables(const fs::path& file) {
  static DirectoryResourceArchive archive(fs::path(VANTOR_SOURCE_DIR) / "resources");
  static DotaDataStore store(archive);
  static const bool common = store.LoadCommonData().ok();
  auto load = std::make_unique<ShippedLoad>();
  std::ifstream in(file, std::ios::binary);
  const std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
  if (!common || bytes.empty()) return load;
  DotaAnalysis analysis(store, DotaAnalysisConfig{});
  ReplayLoadOptions options;
  options.hooks = &analysis;
  ReplayReader reader;
  load->ok = reader.load(load->replay, bytes, options);
  return load;
}

const HeroRecord* HeroOfPlayer(const Replay& replay, uint8_t id) {
  const int32_t index = replay.player(id).build.mapHero;
  return index >= 0 && static_cast<size_t>(index) < replay.builds.heroes.size()
             ? &replay.builds.heroes[static_cast<size_t>(index)]
             : nullptr;
}

// The levels a skill of the build took, by its id.
int LevelsOf(const HeroRecord& hero, ObjectId id) {
  int levels = 0;
  for (int i = 0; i < hero.skillClickCount; ++i)
    levels += hero.skillClicks[static_cast<size_t>(i)].level >= 0 && hero.skillClicks[static_cast<size_t>(i)].id == id;
  return levels;
}

// Real platform games: clicks stay with the player who made them, each skill keeps its own
// levels in the skill-mixing modes, and a hero the tables do not know is still the player's hero.
TEST(BuildsRealGames, BuildsOfThePlayerWhoClicked) {
  const fs::path replays = test::TestDataDir() / "replays";
  struct Case {
    const char* file;
    bool skillMixing;
    uint8_t player;          // a player to look at
    const char* unknownHero;  // his hero's unit type when the tables do not know it, else null
    const char* skill;        // a skill of his build ...
    int levels;               // ... and its levels
  } cases[] = {
      // An enemy's Fissure clicks at 6:30, 8:36 and 13:12 were put in this Earthshaker's build.
      {"dota/zhangbo2008_DOTAexitingReplay____14adcd8.w3g", true, 10, nullptr, "A0SK", 0},
      // ... they are the clicks of the Skywrath Mage of the other side, who learned Fissure.
      {"dota/zhangbo2008_DOTAexitingReplay____14adcd8.w3g", true, 6, nullptr, "A0SK", 4},
      // A hero the tables do not know, with his build.
      {"dota/zhangbo2008_DOTAexitingReplay____14adcd8.w3g", true, 4, "H500", "A0NR", 0},
      // "-sdm5": a skill-mixing mode; the Techies learned the Phantom Assassin's dagger.
      {"platform/zhangbo2008_DOTAexitingReplay__3423423____3bcf5c1.w3g", true, 3, nullptr, "A0YM", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " player " + std::to_string(c.player));
    if (!fs::exists(replays / c.file)) GTEST_SKIP() << "test data missing";
    auto load = LoadWithShippedTables(replays / c.file);
    ASSERT_TRUE(load->ok);
    const Replay& r = load->replay;
    EXPECT_EQ(r.builds.skillMixing, c.skillMixing);
    const HeroRecord* hero = HeroOfPlayer(r, c.player);
    ASSERT_TRUE(hero);
    if (c.unknownHero) {
      EXPECT_EQ(hero->heroType, 0);
      EXPECT_EQ(hero->unitType, TextToObjectId(c.unknownHero));
      EXPECT_GE(hero->levelCount, 10);
    } else {
      EXPECT_EQ(LevelsOf(*hero, TextToObjectId(c.skill)), c.levels);
    }
    // Every build of the game: its player's clicks only, no skill above its levels.
    for (uint8_t id : r.orderedIds()) {
      const HeroRecord* build = HeroOfPlayer(r, id);
      if (!build) continue;
      std::map<ObjectId, int> points;
      for (int i = 0; i < build->skillClickCount; ++i) {
        const SkillClick& click = build->skillClicks[static_cast<size_t>(i)];
        EXPECT_EQ(click.playerId, id);
        if (click.level >= 0) ++points[click.id];
      }
      for (const auto& [id, count] : points) {
        const AbilityInfo* ability = r.dotaData->AbilityById(id);
        const int slot = ability ? ability->slot : 0;
        const bool sevenPoints = id == TextToObjectId("A0V9") || id == TextToObjectId("A0VA") || id == TextToObjectId("A0VB");
        EXPECT_LE(count, sevenPoints ? 7 : slot == 4 ? 10 : slot == 3 ? 3 : 4) << ObjectIdToText(id);
      }
    }
  }
}

}  // namespace
}  // namespace vantor
