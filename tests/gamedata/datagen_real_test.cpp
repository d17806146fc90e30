// Data generation on real DotA maps (testdata): the game's 1.27.1 tables as a folder, the maps
// as they are, and the 6.84 object data packed into a stand-in map archive by our MPQ writer.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "analysis/datagen/datagen.h"
#include "analysis/dota_data_store.h"
#include "gamedata/mpq_resource_archive.h"
#include "gamedata/resource_archive.h"
#include "support/dota_fixtures.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

struct Generated {
  std::shared_ptr<const DotaData> data;
  DataGenReport report;
  int tavernCount = 0;
};

Generated Generate(const fs::path& map) {
  Generated g;
  const fs::path war3 = test::TestDataDir() / "gamedata" / "war3-1.27.1";
  MemoryResourceArchive archive;
  archive.writeText(kCommonDataFileName, DefaultCommonDataText());
  DotaDataStore store(archive);
  EXPECT_TRUE(store.LoadCommonData());
  g.tavernCount = store.common()->TavernCount();
  GenerateOptions options;
  options.war3Folder = war3;
  std::string error;
  EXPECT_TRUE(GenerateVersionData("dota\\6.99.txt", map, store, options, &g.report, &error)) << error;
  g.data = store.LoadDataFile("dota\\6.99.txt");
  return g;
}

// What must hold on every real map.
void CheckTables(const Generated& g, const std::string& what) {
  ASSERT_TRUE(g.data) << what;
  const DotaData& d = *g.data;
  EXPECT_TRUE(d.loadNotes.empty()) << what;
  int heroes = 0;
  for (const HeroInfo& h : d.heroes) {
    if (h.unitIds.empty()) continue;  // placeholder lines
    ++heroes;
    EXPECT_GE(h.tavern, 0) << what << " " << h.name;
    EXPECT_LT(h.tavern, g.tavernCount) << what << " " << h.name;
    // Five skills, each an ability of the tables; 6.60's Invoker learns only Quas, Wex,
    // Exort and Invoke.
    int skills = 0;
    for (int s = 0; s < kHeroSkillSlots; ++s) {
      if (h.skillIds[s] == 0) continue;
      ++skills;
      EXPECT_TRUE(d.HeroSkill(h.index, s)) << what << " " << h.name << " slot " << s;
    }
    EXPECT_GE(skills, h.name == "Invoker" ? 4 : 5) << what << " " << h.name;
  }
  EXPECT_GT(heroes, 60) << what;
  // Every recipe names items only; an assembled item costs what the parts of one of its recipes cost.
  std::map<int, std::vector<int>> sums;
  for (const RecipeInfo& r : d.recipes) {
    EXPECT_TRUE(r.usable) << what;
    ASSERT_GT(r.result, 0) << what;
    int sum = 0;
    for (const RecipeComponent& c : r.components) {
      EXPECT_GT(c.item, 0) << what << " recipe of " << d.items[r.result].name;
      if (c.item > 0) sum += d.items[c.item].cost * c.count;
    }
    sums[r.result].push_back(sum);
  }
  for (const auto& [item, options] : sums)
    EXPECT_NE(std::find(options.begin(), options.end(), d.items[item].cost), options.end())
        << what << " " << d.items[item].name << " costs " << d.items[item].cost;
}

struct RealMap {
  const char* file;
  int firstTavern;  // 6.60 sells its heroes in the attribute taverns, from the ninth name on
};

class DatagenRealMaps : public ::testing::TestWithParam<RealMap> {};

TEST_P(DatagenRealMaps, TablesHold) {
  fs::path map = test::TestDataDir() / "maps" / "dota" / GetParam().file;
  if (!fs::exists(map)) GTEST_SKIP() << "no test data";
  Generated g = Generate(map);
  CheckTables(g, GetParam().file);
  EXPECT_GT(g.report.recipes, 40);
  EXPECT_GT(g.report.items, 100);
  // The leftover "Light Tavern" of 6.60 claims none of the heroes.
  for (const HeroInfo& h : g.data->heroes) {
    if (h.unitIds.empty()) continue;  // the placeholder
    EXPECT_GE(h.tavern, GetParam().firstTavern) << h.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Maps, DatagenRealMaps,
                         ::testing::Values(RealMap{"DotA Allstars v6.29b.w3x", 0},
                                           RealMap{"DotA Allstars v6.41.w3x", 0},
                                           RealMap{"DotA Allstars v6.60b.w3x", 8}));

// The 6.84 and 6.88f object data packed into a stand-in map archive. 6.88f is the Chinese map:
// its recipe texts list the parts after "需要：". 6.84's strings are a machine translation whose
// recipe texts name no item, so few of its recipes are found.
struct PackedObjectData {
  const char* folder;
  int minRecipes;
};

class DatagenPackedObjectData : public ::testing::TestWithParam<PackedObjectData> {};

TEST_P(DatagenPackedObjectData, TablesHold) {
  fs::path folder = test::TestDataDir() / "gamedata" / GetParam().folder;
  if (!fs::exists(folder)) GTEST_SKIP() << "no test data";
  fs::path map = test::MakeTempDir("datagen_packed") / "DotA.w3x";
  {
    std::string error;
    auto archive = MpqResourceArchive::Open(map, true, &error);
    ASSERT_TRUE(archive) << error;
    ASSERT_TRUE(test::FillArchiveFromFolder(*archive, folder));
  }
  Generated g = Generate(map);
  CheckTables(g, GetParam().folder);
  EXPECT_EQ(g.report.taverns, 12);  // the leftover "Light Tavern" is not counted
  EXPECT_GT(g.report.heroes, 100);
  EXPECT_GE(g.report.recipes, GetParam().minRecipes);
}

INSTANTIATE_TEST_SUITE_P(Versions, DatagenPackedObjectData,
                         ::testing::Values(PackedObjectData{"dota-6.84-ai", 0}, PackedObjectData{"dota-6.88f-ai", 70}));

}  // namespace
}  // namespace vantor
