// The DotA data tables that ship in resources.mpq (resources/dota/): every version loads with
// heroes, items and recipes, and one hero has one number in all of them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "analysis/dota_common_data.h"
#include "analysis/dota_data.h"
#include "analysis/hero_numbers.h"
#include "core/object_id.h"
#include "core/version_number.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

std::string ReadResource(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::map<std::string, DotaData> ShippedTables() {
  std::map<std::string, DotaData> tables;
  for (const auto& entry : fs::directory_iterator(fs::path(VANTOR_SOURCE_DIR) / "resources" / "dota")) {
    const std::string version = entry.path().stem().string();
    if (!ParseVersion(version)) continue;  // common.txt
    tables.emplace(version, DotaData::Parse(ReadResource(entry.path())));
  }
  return tables;
}

TEST(ShippedTables, EveryVersionHasHeroesItemsAndRecipes) {
  auto tables = ShippedTables();
  ASSERT_GE(tables.size(), 20u);
  for (const auto& [version, d] : tables) {
    EXPECT_GE(d.HeroCount(), 70) << version;
    EXPECT_GE(d.ItemCount(), 100) << version;
    EXPECT_GE(d.AbilityCount(), 280) << version;
    EXPECT_GE(d.RecipeCount(), version == "6.84" ? 1 : 40) << version;  // 6.84's texts are machine-translated
    for (const RecipeInfo& r : d.recipes) EXPECT_TRUE(r.usable) << version;
  }
}

TEST(ShippedTables, OneHeroOneNumberAcrossVersions) {
  std::map<ObjectId, std::pair<int, std::string>> numberOfUnit;  // unit -> (number, version)
  std::map<int, std::pair<ObjectId, std::string>> unitOfNumber;  // number -> (unit, version)
  for (const auto& [version, d] : ShippedTables()) {
    for (int h = 1; h < d.HeroCount(); ++h) {
      const HeroInfo& hero = d.heroes[static_cast<size_t>(h)];
      if (hero.unitIds.empty()) continue;
      const ObjectId unit = hero.unitIds.front();
      ASSERT_GT(hero.heroNumber, 0) << version << " " << hero.name;
      auto [u, newUnit] = numberOfUnit.emplace(unit, std::make_pair(hero.heroNumber, version));
      EXPECT_EQ(u->second.first, hero.heroNumber) << hero.name << " is " << hero.heroNumber << " in " << version << ", "
                                                  << u->second.first << " in " << u->second.second;
      auto [n, newNumber] = unitOfNumber.emplace(hero.heroNumber, std::make_pair(unit, version));
      EXPECT_EQ(n->second.first, unit) << "number " << hero.heroNumber << " is " << ObjectIdToText(unit) << " in "
                                       << version << ", " << ObjectIdToText(n->second.first) << " in "
                                       << n->second.second;
    }
  }
}

// dota\common.txt names every hero of the shipped versions (by number) with the short name
// players use and its forum tags, and every item icon of the newest English version.
TEST(ShippedTables, CommonDataCoversEveryHeroAndItem) {
  const DotaCommonData common =
      DotaCommonData::Parse(ReadResource(fs::path(VANTOR_SOURCE_DIR) / "resources" / "dota" / "common.txt"));
  EXPECT_GE(common.TavernCount(), 17);
  EXPECT_GE(common.shops.size(), 18u);
  auto tables = ShippedTables();
  for (const auto& [version, d] : tables) {
    for (const HeroInfo& hero : d.heroes) {
      if (hero.unitIds.empty()) continue;
      const int n = hero.heroNumber;
      EXPECT_FALSE(common.HeroAbbreviation(n).empty()) << version << " " << hero.name << " (" << n << ")";
      EXPECT_FALSE(common.ForumIconTag(n).empty()) << version << " " << hero.name;
      EXPECT_FALSE(common.ForumIconTagMedium(n).empty()) << version << " " << hero.name;
      EXPECT_FALSE(common.ForumIconTagWide(n).empty()) << version << " " << hero.name;
    }
  }
  for (const ItemInfo& item : tables.at("6.60b").items)
    if (!item.ids.empty()) {  // not the placeholder lines
      EXPECT_FALSE(common.ForumItemTag(item.icon).empty()) << item.name << " " << item.icon;
    }
  EXPECT_EQ(common.ForumItemTag("btnsnazzyscroll"), "[item]recipe[/item]");  // icon names in any case
  const HeroInfo* brood = tables.at("6.60b").HeroByUnitId(TextToObjectId("U006"));
  ASSERT_TRUE(brood);
  EXPECT_EQ(common.HeroAbbreviation(brood->heroNumber), "Brood");
}

HeroInfo Hero(const char* unit, int number) {
  HeroInfo h;
  h.unitIds = {TextToObjectId(unit)};
  h.heroNumber = number;
  return h;
}

// Known heroes take the known number; others keep theirs unless it is someone else's.
TEST(AlignHeroNumbers, KnownByUnitOthersKeepOrMoveUp) {
  const std::vector<HeroInfo> known = {HeroInfo(), Hero("H001", 5), Hero("H002", 9), Hero("H003", 2)};
  struct Case {
    const char* what;
    std::vector<HeroInfo> heroes;
    std::vector<int> numbers;
  };
  const std::vector<Case> cases = {
      {"renumbered heroes take the known numbers", {HeroInfo(), Hero("H002", 1), Hero("H001", 30)}, {9, 5}},
      {"a new hero keeps a free number", {HeroInfo(), Hero("H001", 5), Hero("N001", 7)}, {5, 7}},
      {"a new hero on a known number moves above all", {HeroInfo(), Hero("N001", 2), Hero("N002", 0)}, {10, 11}},
  };
  for (const Case& c : cases) {
    std::vector<HeroInfo> heroes = c.heroes;
    AlignHeroNumbers(heroes, known);
    std::vector<int> numbers;
    for (size_t h = 1; h < heroes.size(); ++h) numbers.push_back(heroes[h].heroNumber);
    EXPECT_EQ(numbers, c.numbers) << c.what;
  }
}

}  // namespace
}  // namespace vantor
