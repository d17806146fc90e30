// Data generation on real DotA maps (testdata): the game's 1.27.1 tables as a folder, the maps
// as they are, and the 6.84 object data packed into a stand-in map archive by our MPQ writer.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "analysis/datagen/datagen.h"
#include "analysis/dota_data_store.h"
#include "core/object_id.h"
#include "gamedata/mpq_resource_archive.h"
#include "gamedata/resource_archive.h"
#include "support/dota_fixtures.h"
#include "support/result_text.h"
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
  EXPECT_TRUE(test::Ok(GenerateVersionData("dota\\6.99.txt", map, store, options, &g.report)));
  g.data = store.LoadDataFile("dota\\6.99.txt");
  return g;
}

// What must hold on every real map; `shortOfSkills` heroes may learn fewer than five skills.
void CheckTables(const Generated& g, const std::string& what, int shortOfSkills = 0) {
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
    if (skills < 5 && h.name != "Invoker" && shortOfSkills-- > 0) continue;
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
    auto archiveOpened = MpqResourceArchive::Open(map, true);
    ASSERT_TRUE(archiveOpened) << test::ErrorText(archiveOpened);
    auto& archive = *archiveOpened;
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

// The English 6.88c object data as published: the optimised tables at the top of a folder, the
// texts of every unit, item and ability in one file, fields in lower case, and taverns named
// "Strength (Sentinel - 1)".
TEST(DatagenOptimisedObjectData, EnglishTablesOf688c) {
  fs::path folder = test::TestDataDir() / "gamedata" / "dota-6.88c-en";
  if (!fs::exists(folder)) GTEST_SKIP() << "no test data";
  Generated g = Generate(folder);
  // The Admiral's list holds the placeholder "Z008" (X Marks the Spot comes by trigger) on the
  // button of his Torrent: four skills.
  CheckTables(g, "dota-6.88c-en", 1);
  EXPECT_EQ(g.report.taverns, 12);  // the leftover "Light Tavern" is not counted
  EXPECT_GT(g.report.heroes, 100);
  EXPECT_GT(g.report.items, 150);
  EXPECT_GE(g.report.recipes, 70);
  const DotaData& d = *g.data;
  const std::pair<const char*, const char*> heroes[] = {{"Hamg", "Treant Protector"}, {"Hjai", "Crystal Maiden"}};
  for (const auto& [unit, name] : heroes) {
    const HeroInfo* hero = d.HeroByUnitId(TextToObjectId(unit));
    ASSERT_TRUE(hero) << unit;
    EXPECT_EQ(hero->name, name);
  }
  const std::pair<const char*, const char*> skills[] = {{"A05G", "Blade Fury"}, {"A1RD", "Skewer"}};
  for (const auto& [id, name] : skills) {
    const AbilityInfo* skill = d.AbilityById(TextToObjectId(id));
    ASSERT_TRUE(skill) << id;
    EXPECT_EQ(skill->name, name);
  }
}

// Tables built from a Chinese map take the English names the archive's other versions give the
// same objects, unless the user keeps the map's own language ("mapLanguageNames").
TEST(DatagenNames, EnglishFromTheStoreUnlessTheMapsOwn) {
  const fs::path folder = test::TestDataDir() / "gamedata" / "dota-6.88f-ai";
  const fs::path english = fs::path(VANTOR_SOURCE_DIR) / "resources" / "dota" / "6.88c.txt";
  if (!fs::exists(folder) || !fs::exists(english)) GTEST_SKIP() << "no test data";
  fs::path map = test::MakeTempDir("datagen_names") / "DotA.w3x";
  {
    std::string error;
    auto archiveOpened = MpqResourceArchive::Open(map, true);
    ASSERT_TRUE(archiveOpened) << test::ErrorText(archiveOpened);
    auto& archive = *archiveOpened;
    ASSERT_TRUE(test::FillArchiveFromFolder(*archive, folder));
  }
  for (bool english_names : {true, false}) {
    MemoryResourceArchive archive;
    archive.writeText(kCommonDataFileName, DefaultCommonDataText());
    std::ifstream in(english, std::ios::binary);
    archive.writeText("dota\\6.88c.txt", std::string(std::istreambuf_iterator<char>(in), {}));
    DotaDataStore store(archive);
    ASSERT_TRUE(store.LoadCommonData());
    GenerateOptions options;
    options.war3Folder = test::TestDataDir() / "gamedata" / "war3-1.27.1";
    options.namesFromStore = english_names;
    std::string error;
    ASSERT_TRUE(test::Ok(GenerateVersionData("dota\\6.88f.txt", map, store, options, nullptr)));
    auto data = store.LoadDataFile("dota\\6.88f.txt");
    ASSERT_TRUE(data);
    const HeroInfo* maiden = data->HeroByUnitId(TextToObjectId("Hjai"));
    ASSERT_TRUE(maiden);
    if (english_names)
      EXPECT_EQ(maiden->name, "Crystal Maiden");
    else
      EXPECT_EQ(maiden->name, "\xE6\xB0\xB4\xE6\x99\xB6\xE5\xAE\xA4\xE5\xA5\xB3");
  }
}

}  // namespace
}  // namespace vantor
