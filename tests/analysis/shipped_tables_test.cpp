// The DotA data tables that ship in resources.mpq (resources/dota/): every version loads with
// heroes, items and recipes, and one hero has one number in all of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "analysis/dota_common_data.h"
#include "analysis/dota_data.h"
#include "analysis/hero_numbers.h"
#include "analysis/table_names.h"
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

// A hero is known by its unit type (the Lifestealer's changed in 6.49c: then by its name).
TEST(ShippedTables, OneHeroOneNumberAcrossVersions) {
  struct Seen {
    int number;
    ObjectId unit;
    std::string name, version;
  };
  std::map<ObjectId, Seen> byUnit;
  std::map<int, std::vector<Seen>> byNumber;
  for (const auto& [version, d] : ShippedTables()) {
    for (const HeroInfo& hero : d.heroes) {
      if (hero.unitIds.empty()) continue;
      const ObjectId unit = hero.unitIds.front();
      ASSERT_GT(hero.heroNumber, 0) << version << " " << hero.name;
      const Seen seen{hero.heroNumber, unit, hero.name, version};
      const Seen& u = byUnit.emplace(unit, seen).first->second;
      EXPECT_EQ(u.number, hero.heroNumber)
          << hero.name << " is " << hero.heroNumber << " in " << version << ", " << u.number << " in " << u.version;
      // Every hero of a number shares its unit or its name with one seen with it before.
      std::vector<Seen>& others = byNumber[hero.heroNumber];
      EXPECT_TRUE(others.empty() ||
                  std::any_of(others.begin(), others.end(),
                              [&](const Seen& o) { return o.unit == unit || NameMatch(o.name, hero.name); }))
          << "number " << hero.heroNumber << " is " << hero.name << " in " << version << ", " << others.front().name
          << " in " << others.front().version;
      others.push_back(seen);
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

bool PlainAscii(const std::string& name) {
  return std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Every version names its heroes in English, and the tables of the Chinese 6.8x maps name their
// items and skills as the English 6.88c does: a name in another script is left only where the
// English map has no such object.
TEST(ShippedTables, NamesInEnglish) {
  auto tables = ShippedTables();
  ASSERT_TRUE(tables.count("6.88c"));
  for (const auto& [version, d] : tables) {
    for (const HeroInfo& hero : d.heroes) {
      EXPECT_TRUE(PlainAscii(hero.name) && hero.name.rfind("Custom_", 0) != 0) << version << " " << hero.name;
    }
    int items = 0, english = 0;
    std::vector<const std::string*> names;
    for (const ItemInfo& item : d.items) names.push_back(&item.name);
    for (const AbilityInfo& ability : d.abilities) names.push_back(&ability.name);
    for (const std::string* name : names) {
      ++items;
      english += PlainAscii(*name);
    }
    EXPECT_GE(english * 100, items * 95) << version << ": " << english << " of " << items << " item and skill names";
  }
  const DotaData& english = tables.at("6.88c");
  for (const char* version : {"6.84", "6.88f"}) {
    const DotaData& d = tables.at(version);
    for (const HeroInfo& hero : d.heroes) {
      const HeroInfo* e = hero.unitIds.empty() ? nullptr : english.HeroByUnitId(hero.unitIds.front());
      if (e) {
        EXPECT_EQ(hero.name, e->name) << version;
      }
    }
  }
}

HeroInfo Hero(const char* unit, int number, const char* name = "") {
  HeroInfo h;
  h.name = name;
  h.unitIds = {TextToObjectId(unit)};
  h.heroNumber = number;
  return h;
}

// Known heroes take the known number; others keep theirs unless it is someone else's.
TEST(AlignHeroNumbers, KnownByUnitOthersKeepOrMoveUp) {
  const std::vector<HeroInfo> known = {HeroInfo(), Hero("H001", 5), Hero("H002", 9, "Lifestealer"),
                                       Hero("H003", 2, "\xe5\xb1\xa0\xe5\xa4\xab")};
  struct Case {
    const char* what;
    std::vector<HeroInfo> heroes;
    std::vector<int> numbers;
  };
  const std::vector<Case> cases = {
      {"renumbered heroes take the known numbers", {HeroInfo(), Hero("H002", 1), Hero("H001", 30)}, {9, 5}},
      {"a new hero keeps a free number", {HeroInfo(), Hero("H001", 5), Hero("N001", 7)}, {5, 7}},
      {"a new hero on a known number moves above all", {HeroInfo(), Hero("N001", 2), Hero("N002", 0)}, {10, 11}},
      {"a hero on another unit keeps the number of its name", {HeroInfo(), Hero("U007", 72, "Life Stealer")}, {9}},
      {"names in other scripts are not compared", {HeroInfo(), Hero("N003", 40, "\xe5\xb1\xa0\xe5\xa4\xab")}, {40}},
  };
  for (const Case& c : cases) {
    std::vector<HeroInfo> heroes = c.heroes;
    AlignHeroNumbers(heroes, known);
    std::vector<int> numbers;
    for (size_t h = 1; h < heroes.size(); ++h) numbers.push_back(heroes[h].heroNumber);
    EXPECT_EQ(numbers, c.numbers) << c.what;
  }
}

// A table takes the names of the same objects from the first source that knows them.
TEST(TakeNames, SameObjectsByIdFirstSourceWins) {
  DotaData tables = DotaData::Parse(
      "[HERO]\r\n"
      "\"\xe6\xb0\xb4\xe6\x99\xb6\",\"x\",17,\"BTNJaina\",0,5,A001,A00X,,,,Hjai\r\n"  // by unit
      "\"Custom_H0ZZ\",\"\",17,\"BTNX\",1,9,,,,,,H0ZZ\r\n"                              // by number
      "\"Unknown\",\"\",17,\"BTNY\",2,77,,,,,,H0YY\r\n"
      "[ITEM]\r\n"
      "\"Kohler The dagger\",2150,\"BTNDagger\",I04H,h03S\r\n"
      "\"limit law ball\",0,\"BTNOrb\",Xx01\r\n"  // a made-up id: no match
      "\"Dagon 1\",0,\"BTNDagon\",Xx02,I0A1\r\n"
      "\"Dagon 2\",0,\"BTNDagon\",Xx03\r\n"
      "\"\xe6\x96\xaf\xe5\x98\x89" "Eye of Skadi\",0,\"BTNSkadi\",I0ZZ\r\n"  // by the end of its name
      "\"\xe8\xa1\x80" "BloodThorn\",7195,\"BTNBloodThorn\",Xx09,I0A1\r\n"  // its own English, not the id's
      "[ABILITY]\r\n"
      "\"Frost nova\",0,\"BTNNova\",A001\r\n"
      "\"Own\",1,\"BTNOwn\",A009\r\n"
      "\"\xe5\x86\xb0\",1,\"BTNFrost\",A00X\r\n");  // by the hero's slot
  const DotaData english = DotaData::Parse(
      "[HERO]\r\n"
      "\"Crystal Maiden\",\"Rylai\",29,\"BTNJaina\",0,5,A001,A0E9,,,,Hjai\r\n"
      "\"Lone Druid\",\"Syllabear\",29,\"BTNDruid\",0,9,,,,,,H0AA\r\n"
      "[ITEM]\r\n"
      "\"Kelen's Dagger\",2150,\"BTNDagger\",h03S\r\n"
      "\"Orb of Venom\",0,\"BTNOrb\",Xx01\r\n"
      "\"Dagon Level 1\",0,\"BTNDagon\",I0A1\r\n"
      "\"Eye of Skadi\",0,\"BTNSkadi\",I0SK\r\n"
      "[ABILITY]\r\n"
      "\"Crystal Nova\",0,\"BTNNova\",A001\r\n"
      "\"Frostbite\",1,\"BTNFrost\",A0E9\r\n");
  const DotaData older = DotaData::Parse(
      "[ABILITY]\r\n"
      "\"Old Nova\",0,\"BTNNova\",A001\r\n"
      "\"Own Older\",0,\"BTNOwn\",A009\r\n");
  const TakenNames taken = TakeNames(tables, {&english, &older});
  std::vector<std::string> heroes, items, abilities;
  for (size_t h = 1; h < tables.heroes.size(); ++h) heroes.push_back(tables.heroes[h].name + "/" + tables.heroes[h].properName);
  for (size_t i = 1; i < tables.items.size(); ++i) items.push_back(tables.items[i].name);
  for (size_t a = 1; a < tables.abilities.size(); ++a) abilities.push_back(tables.abilities[a].name);
  EXPECT_EQ(heroes, (std::vector<std::string>{"Crystal Maiden/Rylai", "Lone Druid/Syllabear", "Unknown/"}));
  EXPECT_EQ(items, (std::vector<std::string>{"Kelen's Dagger", "limit law ball", "Dagon Level 1", "Dagon Level 2",
                                               "Eye of Skadi", "BloodThorn"}));
  EXPECT_EQ(abilities, (std::vector<std::string>{"Crystal Nova", "Own Older", "Frostbite"}));
  EXPECT_EQ(taken.heroes, 2);
  EXPECT_EQ(taken.items, 5);
  EXPECT_EQ(taken.abilities, 3);
  // Nothing but the names changed.
  EXPECT_EQ(tables.heroes[1].tavern, 17);
  EXPECT_EQ(tables.heroes[1].icon, "BTNJaina");
  EXPECT_EQ(tables.items[1].cost, 2150);
  EXPECT_EQ(tables.items[1].ids.size(), 2u);
}

}  // namespace
}  // namespace vantor
