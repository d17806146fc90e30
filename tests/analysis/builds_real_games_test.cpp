// Skill builds of the real DotA games of the shared test data, with tables generated from the
// 6.84 object data of the test data (the closest version to these games' renamed maps): no
// hero's level times go backwards, refused clicks stay apart, and most levels name a skill.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "analysis/datagen/datagen.h"
#include "analysis/dota_analysis.h"
#include "analysis/dota_data_store.h"
#include "gamedata/mpq_resource_archive.h"
#include "gamedata/resource_archive.h"
#include "replay/replay_reader.h"
#include "support/dota_fixtures.h"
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
    auto packed = MpqResourceArchive::Open(map, true, &why);
    if (!packed || !test::FillArchiveFromFolder(*packed, objectData)) return false;
  }
  archive.writeText(kCommonDataFileName, DefaultCommonDataText());
  DotaDataStore store(archive);
  if (!store.LoadCommonData(&why)) return false;
  GenerateOptions options;
  options.war3Folder = war3;
  return GenerateVersionData("dota\\6.84.txt", map, store, options, nullptr, &why);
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
  ASSERT_TRUE(store.LoadCommonData(&why)) << why;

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

}  // namespace
}  // namespace vantor
