// Each loaded replay keeps the data tables of its own DotA version: two replays of different
// versions, loaded at the same time on two threads through one data store, each name their
// heroes and items from their own tables, and keep them after further loads.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "analysis/dota_analysis.h"
#include "analysis/dota_data.h"
#include "analysis/dota_data_store.h"
#include "core/object_id.h"
#include "replay/replay_reader.h"
#include "support/dota_fixtures.h"
#include "support/dota_game.h"

namespace vantor {
namespace {

// A game in which the player in colour 1 plays Storm Walker and ends with a Bracer.
test::Bytes GameOfVersion(const std::string& version) {
  test::DotaGame game("Maps\\Download\\DotA Allstars v" + version + ".w3x");
  game.store(1000000, "1", "9", static_cast<int32_t>(TextToObjectId("HW01")))
      .store(1000000, "1", "80", static_cast<int32_t>(TextToObjectId("I005")))
      .store(1000000, "Global", "Winner", 1);
  return game.until(1010000).file();
}

struct Result {
  bool loaded = false;
  std::shared_ptr<const DotaData> tables;
  int heroIndex = -1;
};

TEST(ReplayTables, TwoVersionsOnTwoThreads) {
  MemoryResourceArchive archive;
  ASSERT_TRUE(test::FillArchiveFromFolder(archive, test::DotaFixtureResources()));
  DotaDataStore store(archive);
  ASSERT_TRUE(store.LoadCommonData());
  const test::Bytes files[2] = {GameOfVersion("6.83"), GameOfVersion("6.84")};
  const VersionNumber versions[2] = {MakeVersion(6, 83), MakeVersion(6, 84)};

  constexpr int kRounds = 20;
  Result results[2][kRounds];
  auto loadMany = [&](int which) {
    DotaAnalysis analysis(store);
    ReplayReader reader;
    ReplayLoadOptions options;
    options.hooks = &analysis;
    for (int round = 0; round < kRounds; ++round) {
      auto replay = std::make_unique<Replay>();
      Result& r = results[which][round];
      r.loaded = reader.load(*replay, files[which], options);
      r.tables = replay->dotaData;
      const ReplayPlayer& p = replay->player(1);
      if (p.build.mapHero >= 0) r.heroIndex = replay->builds.heroes[static_cast<size_t>(p.build.mapHero)].heroType;
    }
  };
  std::thread first(loadMany, 0);
  std::thread second(loadMany, 1);
  first.join();
  second.join();

  for (int which = 0; which < 2; ++which) {
    for (int round = 0; round < kRounds; ++round) {
      const Result& r = results[which][round];
      ASSERT_TRUE(r.loaded) << which << " " << round;
      ASSERT_TRUE(r.tables);
      EXPECT_EQ(r.tables->version, versions[which]);
      // The hero's index differs between the two versions' tables; each replay's own tables name it.
      const HeroInfo* hero = r.tables->HeroByIndex(r.heroIndex);
      ASSERT_NE(hero, nullptr) << which;
      EXPECT_EQ(hero->name, "Storm Walker");
    }
  }
  EXPECT_NE(results[0][0].heroIndex, results[1][0].heroIndex);
}

}  // namespace
}  // namespace vantor
