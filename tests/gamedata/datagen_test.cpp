// Data generation from object data: name cleaning, pseudo ids, taverns and shops, recipe texts,
// costs, and a whole run over a small map folder.

#include "analysis/datagen/datagen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "analysis/dota_data_store.h"
#include "core/object_id.h"
#include "core/version_number.h"
#include "gamedata/game_files.h"
#include "gamedata/layered_file_source.h"
#include "gamedata/mpq_resource_archive.h"
#include "gamedata/objdata/object_table.h"
#include "gamedata/resource_archive.h"
#include "support/dota_fixtures.h"
#include "support/mpq_builder.h"
#include "support/objmod_builder.h"
#include "support/result_text.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

TEST(DatagenCleanItemName, Cases) {
  struct Case {
    const char* in;
    size_t max;
    const char* out;
  } cases[] = {
      {"Disabled Boots of Speed", 255, "Boots of Speed"},
      {"  |cffffcc00Boots|r of |nSpeed", 255, "Boots of Speed"},
      {"Dagon Recipe", 255, "Dagon"},
      {"Dagon   recipe  ", 255, "Dagon"},
      {"Sange - sold at the secret shop", 255, "Sange"},
      {"Blade-Mail", 255, "Blade-Mail"},
      {"Ring (of Health)", 255, "Ring"},
      {"Boots (2)", 255, "Boots (2)"},
      {"Buy recipe to upgrade (5 levels)", 255, "Buy recipe to upgrade (5 levels)"},
      {"Staff of Wizardry", 8, "Staff of"},
      {"|c00ff", 255, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CleanItemName(c.in, c.max), c.out) << c.in;
}

TEST(DatagenPseudoId, CountsThroughDigitsAndLetters) {
  PseudoIdCounter ids;
  std::vector<std::string> seen;
  for (int i = 0; i < 37; ++i) seen.push_back(ids.next());
  EXPECT_EQ(seen[0], "Xx01");
  EXPECT_EQ(seen[8], "Xx09");
  EXPECT_EQ(seen[9], "Xx0A");  // after Xx09
  EXPECT_EQ(seen[34], "Xx0Z");
  EXPECT_EQ(seen[35], "Xx10");  // after Xx0Z
  EXPECT_EQ(seen[36], "Xx11");
  ids.reset();
  EXPECT_EQ(ids.next(), "Xx01");
}

// Object tables built in memory: each object a list of field = value pairs.
struct Objects {
  ObjectTable units, items, abilities;
  static void Add(ObjectTable& table, const std::string& id, const std::map<std::string, std::string>& fields) {
    ObjectRecord& r = table.findOrCreateRoot(id);
    for (const auto& [name, value] : fields) r.setValue(table.addField(name), value);
  }
  void unit(const std::string& id, const std::map<std::string, std::string>& f) { Add(units, id, f); }
  void item(const std::string& id, const std::map<std::string, std::string>& f) { Add(items, id, f); }
  void ability(const std::string& id, const std::map<std::string, std::string>& f) { Add(abilities, id, f); }
  DotaData build(const DotaCommonData& common, DataGenReport* report = nullptr) {
    return BuildVersionTables(&units, &items, &abilities, common, report);
  }
};

DotaCommonData Common() {
  return DotaCommonData::Parse("[TAVERN]\r\n\"Sun Tavern\",1\r\n\"Moon Tavern\",0\r\n[SHOP]\r\n\"Shop\"\r\n");
}

// A shop "Shop" selling these items.
void AddShop(Objects& o, const std::string& sells) { o.unit("nshp", {{"Name", "Shop"}, {"Sellitems", sells}}); }
void Item(Objects& o, const std::string& id, const std::string& name, int gold, const std::string& tip = "",
          int lumber = 0) {
  o.item(id, {{"Name", name},
              {"goldcost", std::to_string(gold)},
              {"lumbercost", std::to_string(lumber)},
              {"Ubertip", tip},
              {"Art", "ReplaceableTextures\\CommandButtons\\BTN" + id + ".blp"},
              {"abilList", "AIab"}});
}

const ItemInfo* ItemNamed(const DotaData& d, const std::string& name) {
  for (const ItemInfo& i : d.items)
    if (i.name == name) return &i;
  return nullptr;
}

TEST(DatagenTables, TavernHeroAndFiveSkills) {
  Objects o;
  o.unit("ntav", {{"Name", "Moon Tavern"}, {"Sellunits", "H001,H002,Hxyz9,H0"}});
  o.unit("H001", {{"Name", "Ranger"},
                  {"Propernames", "Traxex,Other"},
                  {"points", "17"},
                  {"Buttonpos", "2,1"},
                  {"Art", "ReplaceableTextures\\CommandButtons\\BTNRanger.blp"},
                  {"heroAbilList", "A001,A002,,A003,A004"}});
  // Shares its first skill with the first hero; names a skill that does not exist.
  o.unit("H002", {{"Name", "Twin"}, {"heroAbilList", "A001,Anone"}});
  o.ability("A001", {{"Name", "Frost Arrows"}, {"Researchbuttonpos", "0,0"}, {"ResearchArt", "BTNFrost.blp"}});
  o.ability("A002", {{"Name", "Silence"}, {"Researchbuttonpos", "1,0"}});
  o.ability("A003", {{"Name", "Trueshot"}, {"Researchbuttonpos", "2,0"}});
  o.ability("A004", {{"Name", "Marksmanship"}, {"Researchbuttonpos", "3,2"}});  // not in the first row
  DataGenReport report;
  DotaData d = o.build(Common(), &report);
  ASSERT_EQ(d.HeroCount(), 3);
  const HeroInfo& h = d.heroes[1];
  EXPECT_EQ(h.name, "Ranger");
  EXPECT_EQ(h.properName, "Traxex");
  EXPECT_EQ(h.tavern, 1);
  EXPECT_EQ(h.tavernSlot, 6);
  EXPECT_EQ(h.heroNumber, 17);
  EXPECT_EQ(h.icon, "BTNRanger");
  EXPECT_EQ(h.unitIds, std::vector<ObjectId>{MakeObjectId("H001")});
  const char* skills[] = {"Frost Arrows", "Silence", "Trueshot", nullptr, "Marksmanship"};
  for (int s = 0; s < 5; ++s) {
    const AbilityInfo* a = d.HeroSkill(1, s);
    if (!skills[s])
      EXPECT_EQ(a, nullptr);
    else
      ASSERT_TRUE(a && a->name == skills[s]) << s;
  }
  EXPECT_EQ(d.abilities[1].icon, "BTNFrost");
  // The shared skill keeps its slot for the second hero; a skill naming no ability is reported
  // and does not push the real skill out of its slot.
  EXPECT_EQ(d.heroes[2].skillIds[0], MakeObjectId("A001"));
  EXPECT_TRUE(std::any_of(report.skipped.begin(), report.skipped.end(),
                          [](const std::string& s) { return s.find("Anone") != std::string::npos; }));
  EXPECT_EQ(report.taverns, 1);
  EXPECT_FALSE(report.builtInTaverns);
  EXPECT_EQ(d.AbilityCount(), 5);
}

TEST(DatagenTables, BuiltInTavernNamesWhenCommonNamesDoNotMatch) {
  Objects o;
  o.unit("n001", {{"Name", "Evening Tavern"}, {"Sellunits", "H001"}});
  o.unit("n002", {{"Name", "Sunrise Tavern"}, {"Sellunits", "H002"}});
  o.unit("H001", {{"Name", "A"}});
  o.unit("H002", {{"Name", "B"}});
  DataGenReport report;
  DotaData d = o.build(Common(), &report);
  ASSERT_EQ(d.HeroCount(), 3);
  EXPECT_EQ(d.heroes[1].tavern, 4);  // position in the built-in list
  EXPECT_EQ(d.heroes[2].tavern, 1);
  EXPECT_TRUE(report.builtInTaverns);
}

TEST(DatagenTables, LeftoverTavernGivesWayToTheRealOnes) {
  // 6.60 still has the old "Light Tavern", listed before the new taverns and selling heroes they
  // sell too. A tavern with a hero of its own is no leftover and, first in table order, keeps
  // the heroes it shares.
  for (bool ownHero : {false, true}) {
    Objects o;
    o.unit("ntav", {{"Name", "Sun Tavern"}, {"Sellunits", ownHero ? "H001,H002,H003" : "H001,H002"}});
    o.unit("n001", {{"Name", "Moon Tavern"}, {"Sellunits", "H001"}});
    o.unit("n002", {{"Name", "Sun Tavern"}, {"Sellunits", "H002"}});
    for (const char* id : {"H001", "H002", "H003"}) o.unit(id, {{"Name", id}});
    DataGenReport report;
    DotaData d = o.build(Common(), &report);
    ASSERT_EQ(d.HeroCount(), ownHero ? 4 : 3) << ownHero;
    const HeroInfo* first = d.HeroByUnitId(MakeObjectId("H001"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->tavern, ownHero ? 0 : 1) << ownHero;
    const bool ntavLeftover = std::any_of(report.skipped.begin(), report.skipped.end(), [](const std::string& s) {
      return s.starts_with("tavern ntav") && s.find("leftover") != std::string::npos;
    });
    EXPECT_EQ(ntavLeftover, !ownHero);
  }
}

TEST(DatagenTables, ShopItemsLumberAndRequires) {
  Objects o;
  AddShop(o, "I001,I002,I003,I004,I001,I005,I006");
  Item(o, "I001", "|cff00ff00Boots|r", 500);
  Item(o, "I002", "Tree Token", 0, "", 20);                  // lumber, no recipe: refused
  Item(o, "I006", "Wood Axe", 300, "", 20);                  // gold and lumber, no recipe: refused
  Item(o, "I003", "Free Thing", 0);                          // no gold, no recipe: refused
  Item(o, "I004", "Disabled Boots", 500);                    // same cleaned name: refused
  Item(o, "I005", "Gem Recipe", 200, "Requires:|nBoots", 10);  // a recipe may cost lumber, then no gold
  DataGenReport report;
  DotaData d = o.build(Common(), &report);
  ASSERT_EQ(d.ItemCount(), 4);
  EXPECT_EQ(d.items[1].name, "Boots");
  EXPECT_EQ(d.items[1].cost, 500);
  EXPECT_EQ(d.items[2].name, "Gem");
  EXPECT_EQ(d.items[2].icon, kScrollIconName);
  EXPECT_EQ(d.items[3].name, "Gem");
  EXPECT_EQ(ObjectIdToText(d.items[3].ids[0]), "Xx01");
  EXPECT_EQ(d.items[2].cost, 0);
  EXPECT_EQ(d.items[3].cost, 500);  // the lumber scroll is free, so only the boots count
  EXPECT_EQ(d.items[3].kind, ItemKind::Assembled);
  EXPECT_GE(report.skipped.size(), 3u);
}

// Old maps sell recipes in shops the list does not name ("Orc Recipe Shop"): a seller of recipe
// scrolls is a shop then. Sellers of plain goods under unknown names (a leftover test shop) are
// not, nor is anything when the named shops already sell recipes.
TEST(DatagenTables, RecipeShopsFoundByWhatTheySell) {
  struct Case {
    const char* name;
    bool namedShopSellsRecipe;
    std::vector<std::string> items;  // names of the items in the tables, in order
  };
  const std::vector<Case> cases = {
      {"unnamed recipe shop taken", false, {"Ring", "Circlet", "Circlet", "Band"}},
      {"named shops already sell recipes", true, {"Ring", "Crown", "Crown"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Objects o;
    AddShop(o, c.namedShopSellsRecipe ? "I001,I005" : "I001");
    o.unit("n00W", {{"Name", "Orc Recipe Shop"}, {"Sellitems", "I003,I002"}});
    o.unit("n00F", {{"Name", "Beta Shop"}, {"Sellitems", "I004"}});
    Item(o, "I001", "Ring", 100);
    Item(o, "I002", "Band", 250);
    Item(o, "I003", "Circlet Recipe", 50, "Requires:|nRing|nBand");
    Item(o, "I004", "Axe of Testing", 900);
    Item(o, "I005", "Crown Recipe", 0, "Requires:|n2x Rings");
    DotaData d = o.build(Common());
    std::vector<std::string> names;
    for (int i = 1; i < d.ItemCount(); ++i) names.push_back(d.items[static_cast<size_t>(i)].name);
    EXPECT_EQ(names, c.items);
    ASSERT_EQ(d.RecipeCount(), 1);
  }
}

TEST(DatagenRecipes, CountsAndAlternatives) {
  Objects o;
  AddShop(o, "I001,I002,I003");
  Item(o, "I001", "Ring", 100);
  Item(o, "I002", "Band", 250);
  Item(o, "I003", "Circlet Recipe", 50, "|cffffcc00Requires:|r|n2x Rings|nor|nBand|nUnknown Thing");
  DotaData d = o.build(Common());
  ASSERT_EQ(d.RecipeCount(), 2);
  const ItemInfo* result = ItemNamed(d, "Circlet");
  ASSERT_TRUE(result);
  // Recipes are written by id; both name the scroll, then two rings or one band.
  std::vector<std::vector<std::pair<std::string, int>>> parts;
  for (const RecipeInfo& r : d.recipes) {
    std::vector<std::pair<std::string, int>> p;
    for (const RecipeComponent& c : r.components) p.push_back({ObjectIdToText(c.id), c.count});
    parts.push_back(p);
    EXPECT_EQ(r.resultId, MakeObjectId("Xx01"));
  }
  std::sort(parts.begin(), parts.end());
  EXPECT_EQ(parts[0], (std::vector<std::pair<std::string, int>>{{"I003", 1}, {"I001", 2}}));
  EXPECT_EQ(parts[1], (std::vector<std::pair<std::string, int>>{{"I003", 1}, {"I002", 1}}));
  // The first recipe to complete sets the cost: 50 + 2 x 100.
  const ItemInfo* assembled = d.ItemById(MakeObjectId("Xx01"));
  ASSERT_TRUE(assembled);
  EXPECT_EQ(assembled->cost, 250);
}

TEST(DatagenRecipes, UpgradeLevels) {
  Objects o;
  AddShop(o, "I001,I002");
  Item(o, "I001", "Rod", 1000);
  Item(o, "I002", "Staff Recipe", 1300, "Requires:|nRod|nBuy recipe to upgrade (5 levels)");
  DotaData d = o.build(Common());
  EXPECT_TRUE(ItemNamed(d, "Staff 1"));
  for (int k = 2; k <= 5; ++k) {
    const ItemInfo* level = ItemNamed(d, "Staff " + std::to_string(k));
    ASSERT_TRUE(level) << k;
    EXPECT_EQ(level->cost, 1000 + 1300 * k) << k;
  }
  EXPECT_FALSE(ItemNamed(d, "Staff 6"));
  EXPECT_EQ(d.RecipeCount(), 5);
  EXPECT_EQ(ObjectIdToText(ItemNamed(d, "Staff 5")->ids[0]), "Xx05");
}

TEST(DatagenRecipes, AssembledCostIsTheSumOfItsParts) {
  Objects o;
  AddShop(o, "I001,I002,I003,I004");
  Item(o, "I001", "Axe", 500);
  Item(o, "I002", "Claymore", 1000);
  Item(o, "I003", "Sword Recipe", 150, "Requires:|nAxe|nClaymore");
  Item(o, "I004", "Great Sword Recipe", 0, "Requires:|nSword|nAxe");  // built from an assembled item
  DotaData d = o.build(Common());
  EXPECT_EQ(ItemNamed(d, "Sword")->cost == 150 ? d.ItemById(MakeObjectId("Xx01"))->cost : -1, 1650);
  EXPECT_EQ(d.ItemById(MakeObjectId("Xx02"))->cost, 2150);
}

TEST(DatagenRecipes, CycleKeepsPartialCostAndEnds) {
  Objects o;
  AddShop(o, "I001,I002,I003");
  Item(o, "I001", "Axe", 500);
  Item(o, "I002", "Left Recipe", 100, "Requires:|nRight|nAxe");
  Item(o, "I003", "Right Recipe", 200, "Requires:|nLeft");
  DataGenReport report;
  DotaData d = o.build(Common(), &report);
  // Left needs Right, which needs Left: neither completes; each keeps the scroll's part.
  EXPECT_EQ(d.ItemById(MakeObjectId("Xx01"))->cost, 100);
  EXPECT_EQ(d.ItemById(MakeObjectId("Xx02"))->cost, 200);
  EXPECT_FALSE(report.skipped.empty());
}

TEST(DatagenRecipes, AnyOfTheFollowingGivesThreeFixedRecipes) {
  Objects o;
  AddShop(o, "I001,I002,I003,I004,I005");
  Item(o, "I001", "Point Booster", 1200);
  Item(o, "I002", "Ogre Axe", 1000);
  Item(o, "I003", "Blade of Alacrity", 1000);
  Item(o, "I004", "Staff of Wizardry", 1000);
  Item(o, "I005", "Aghanim's Scepter Recipe", 0, "Requires:|nPoint Booster|nAny of the following two:|nOgre Axe");
  DotaData d = o.build(Common());
  ASSERT_EQ(d.RecipeCount(), 3);
  for (const RecipeInfo& r : d.recipes) EXPECT_EQ(r.components.size(), 4u);
  EXPECT_EQ(d.ItemById(MakeObjectId("Xx01"))->cost, 3200);
}

TEST(DatagenRecipes, ChineseTooltipsAndTwoLineNames) {
  // Chinese maps list the parts after "需要：" and name items on two lines ("散华|nSange"), while
  // the parts list gives the first line only, with a count after the name.
  Objects o;
  AddShop(o, "I001,I002,I003,I004,I005");
  Item(o, "I001", "欢欣之刃|nBlade of Alacrity", 1000);
  Item(o, "I002", "极限法球|nUltimate Orb", 2100);
  Item(o, "I003", "散华|nSange", 600,
       "|cffffcc00属性：|r|n+16 力量|n|cffffcc00需要：|r|n欢欣之刃x2 - 2000|n极限法球- 2100|n卷轴 - 600|n|n总价：4700");
  // "两个" ("two of") before the name; a levelled item in three levels.
  Item(o, "I004", "达贡之神力|nDagon", 1000, "需要：|n两个欢欣之刃|n可以使用卷轴升级（共3等级）");
  // Alternatives on one line.
  Item(o, "I005", "动力鞋|nPower Treads", 0, "需要：|n欢欣之刃 |cfffffc01或|r 极限法球 - 1000");
  DotaData d = o.build(Common());
  ASSERT_EQ(d.RecipeCount(), 6);
  const ItemInfo* assembled = d.ItemById(MakeObjectId("Xx01"));
  ASSERT_TRUE(assembled);
  auto sange = std::find_if(d.recipes.begin(), d.recipes.end(),
                            [&](const RecipeInfo& r) { return r.result == assembled->index; });
  ASSERT_NE(sange, d.recipes.end());
  ASSERT_EQ(sange->components.size(), 3u);
  EXPECT_EQ(sange->components[1].count, 2);  // the count follows the name
  EXPECT_EQ(assembled->name, "散华Sange");
  EXPECT_EQ(assembled->cost, 4700);
  const ItemInfo* dagon3 = ItemNamed(d, "达贡之神力Dagon 3");
  ASSERT_TRUE(dagon3);
  EXPECT_EQ(dagon3->cost, 1000 + 2 * 1000 + 2 * 1000);
  const ItemInfo* treads = d.ItemById(MakeObjectId("Xx03"));
  ASSERT_TRUE(treads);
  EXPECT_EQ(treads->cost, 1000);  // the first alternative to complete
}

TEST(DatagenTables, ExtraIdsAndAbilityUpgrades) {
  Objects o;
  o.unit("ntav", {{"Name", "Sun Tavern"}, {"Sellunits", "H001"}});
  o.unit("H001", {{"Name", "Tinker"}, {"heroAbilList", "A001"}});
  o.ability("A001", {{"Name", "Laser"}, {"Researchbuttonpos", "0,0"}});
  o.ability("A0UP", {{"code", "ANeg"}, {"levels", "1"}, {"DataC1", "A001,A00X"}});
  AddShop(o, "I001,I002");
  Item(o, "I001", "Boots", 500);
  Item(o, "I002", "Dagon Recipe", 1250, "Requires:|nBoots");
  Item(o, "I00B", "Boots (2)", 500);                          // a copy carrying abilities: the item itself
  o.item("I00D", {{"Name", "Dagon"}});                        // no abilities: the scroll
  o.item("I00E", {{"Name", "Dagon"}, {"abilList", "AIab"}});  // with abilities: the assembled item
  DotaData d = o.build(Common());
  EXPECT_EQ(d.ItemById(MakeObjectId("I00B")), ItemNamed(d, "Boots"));
  EXPECT_EQ(d.ItemById(MakeObjectId("I00D"))->index, 2);
  EXPECT_EQ(d.ItemById(MakeObjectId("I00E"))->index, 3);
  EXPECT_EQ(d.AbilityById(MakeObjectId("A00X")), d.AbilityById(MakeObjectId("A001")));
}

// A map folder with SLK tables and profile files, generated into a memory archive.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::filesystem::path SmallMap(const std::string& name) {
  auto dir = test::MakeTempDir(name);
  WriteFile(
      dir / "Units" / "UnitData.slk",
      "ID;PWXL;N;E\nB;Y4;X1;D0\nC;Y1;X1;K\"unitID\"\nC;Y2;X1;K\"ntav\"\nC;Y3;X1;K\"H001\"\nC;Y4;X1;K\"nshp\"\nE\n");
  WriteFile(dir / "Units" / "HumanUnitStrings.txt",
            "[ntav]\nName=Sun Tavern\n[H001]\nName=Paladin\nPropernames=Arthas\n[nshp]\nName=Shop\n");
  WriteFile(dir / "Units" / "HumanUnitFunc.txt",
            "[ntav]\nSellunits=H001\n[H001]\nheroAbilList=AHhb\nArt=BTNPaladin.blp\n[nshp]\nSellitems=ratf\n");
  WriteFile(dir / "Units" / "ItemData.slk",
            "ID;PWXL;N;E\nB;Y2;X2;D0\nC;Y1;X1;K\"itemID\"\nC;X2;K\"goldcost\"\nC;Y2;X1;K\"ratf\"\nC;X2;K1500\nE\n");
  WriteFile(dir / "Units" / "ItemStrings.txt", "[ratf]\nName=Claws of Attack\n");
  WriteFile(dir / "Units" / "AbilityData.slk", "ID;PWXL;N;E\nB;Y2;X1;D0\nC;Y1;X1;K\"alias\"\nC;Y2;X1;K\"AHhb\"\nE\n");
  WriteFile(dir / "Units" / "HumanAbilityStrings.txt", "[AHhb]\nName=Holy Light\n");
  WriteFile(dir / "Units" / "HumanAbilityFunc.txt", "[AHhb]\nResearchbuttonpos=0,0\n");

  return dir;
}

// A resource archive whose dota\common.txt names the small map's tavern and shop.
bool LoadSmallCommonData(MemoryResourceArchive& archive, DotaDataStore& store) {
  archive.writeText(kCommonDataFileName, "[TAVERN]\r\n\"Sun Tavern\",1\r\n[SHOP]\r\n\"Shop\"\r\n");
  return store.LoadCommonData().ok();
}

TEST(DatagenRun, SmallMapFolderEndToEnd) {
  auto dir = SmallMap("datagen_map");
  MemoryResourceArchive archive;
  DotaDataStore store(archive);
  ASSERT_TRUE(LoadSmallCommonData(archive, store));
  DataGenReport report;
  std::string error;
  ASSERT_TRUE(test::Ok(GenerateVersionData("dota\\6.99.txt", dir, store, {}, &report)));
  auto data = store.LoadDataFile("dota\\6.99.txt");
  ASSERT_TRUE(data);
  // The written file leads each section with the placeholder line.
  const HeroInfo* paladin = data->HeroByUnitId(MakeObjectId("H001"));
  ASSERT_TRUE(paladin);
  EXPECT_EQ(paladin->name, "Paladin");
  EXPECT_EQ(paladin->properName, "Arthas");
  ASSERT_TRUE(data->HeroSkill(paladin->index, 0));
  EXPECT_EQ(data->HeroSkill(paladin->index, 0)->name, "Holy Light");
  const ItemInfo* claws = data->ItemById(MakeObjectId("ratf"));
  ASSERT_TRUE(claws);
  EXPECT_EQ(claws->cost, 1500);

  // A map that is not there: false, nothing written.
  Result<void> missing = GenerateVersionData("dota\\6.98.txt", dir / "missing.w3x", store, {}, nullptr);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message(), "no map at " + (dir / "missing.w3x").string());
  EXPECT_FALSE(archive.hasFile("dota\\6.98.txt"));
}

// A replay names its map relative to the game folder with '\' separators; it is looked up there
// without regard to case, and a path that climbs out of the folder is not followed.
TEST(DatagenRun, ReplayMapPathUnderTheGameFolder) {
  auto dir = SmallMap("datagen_war_map");
  auto war = test::MakeTempDir("datagen_war") / "Warcraft III";
  std::filesystem::create_directories(war / "Maps" / "Download");
  {
    std::string why;
    auto packedOpened = MpqResourceArchive::Open(war / "Maps" / "Download" / "Small v6.97.w3x", true);
    ASSERT_TRUE(packedOpened) << test::ErrorText(packedOpened);
    auto& packed = *packedOpened;
    ASSERT_TRUE(test::FillArchiveFromFolder(*packed, dir));
  }
  MemoryResourceArchive archive;
  DotaDataStore store(archive);
  ASSERT_TRUE(LoadSmallCommonData(archive, store));
  GenerateOptions options;
  options.war3Folder = war;
  struct Case {
    const char* mapPath;
    bool found;
  } cases[] = {
      {"Maps\\Download\\Small v6.97.w3x", true},
      {"maps\\DOWNLOAD\\small V6.97.W3X", true},
      {"Maps/Download/Small v6.97.w3x", true},
      {"Maps\\Download\\..\\Download\\Small v6.97.w3x", false},
      {"..\\Warcraft III\\Maps\\Download\\Small v6.97.w3x", false},
      {"Maps\\Download\\Missing.w3x", false},
  };
  for (const Case& c : cases) {
    Result<void> generated = GenerateVersionData("dota\\6.97.txt", c.mapPath, store, options, nullptr);
    EXPECT_EQ(generated.ok(), c.found) << c.mapPath << ": " << test::ErrorText(generated);
  }
}

// The files of a map folder packed into an archive by the test builder; the named files are
// damaged (bytes flipped inside their compressed data).
std::filesystem::path PackedMap(const std::filesystem::path& folder, const std::vector<std::string>& damaged = {}) {
  std::vector<test::MpqTestFile> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    std::string name = std::filesystem::relative(e.path(), folder).string();
    std::replace(name.begin(), name.end(), '/', '\\');
    std::vector<uint8_t> bytes;
    ReadWholeFile(e.path(), bytes);
    test::MpqTestFile f{name, bytes};
    f.damaged = std::find(damaged.begin(), damaged.end(), name) != damaged.end();
    files.push_back(std::move(f));
  }
  std::filesystem::path path = folder.parent_path() / (folder.filename().string() + ".w3x");
  test::WriteBytes(path.string(), test::BuildMpqArchive(files, {}));
  return path;
}

// A damaged file of the map is an error that names it; the game's copy of the file (here the
// same small tables in a game folder) never stands in for it.
TEST(DatagenRun, DamagedMapFileFailsNamingIt) {
  auto game = SmallMap("datagen_damaged_game");
  auto folder = SmallMap("datagen_damaged_map");
  // Long enough that its compressed form holds the damaged bytes.
  std::string items =
      "ID;PWXL;N;E\nB;Y2;X2;D0\nC;Y1;X1;K\"itemID\"\nC;X2;K\"goldcost\"\nC;Y2;X1;K\"ratf\"\nC;X2;K1500\n";
  for (int i = 0; i < 40; ++i) items += "C;Y" + std::to_string(i + 3) + ";X1;K\"i" + std::to_string(100 + i) + "\"\n";
  WriteFile(folder / "Units" / "ItemData.slk", items + "E\n");
  MemoryResourceArchive archive;
  DotaDataStore store(archive);
  ASSERT_TRUE(LoadSmallCommonData(archive, store));
  GenerateOptions options;
  options.war3Folder = game;
  std::string error;
  ASSERT_TRUE(test::Ok(GenerateVersionData("dota\\6.95.txt", PackedMap(folder), store, options, nullptr)));
  Result<void> damaged =
      GenerateVersionData("dota\\6.96.txt", PackedMap(folder, {"Units\\ItemData.slk"}), store, options, nullptr);
  ASSERT_FALSE(damaged);
  EXPECT_EQ(damaged.error().message(), "Units\\ItemData.slk: the file is there but damaged: it cannot be read");
  EXPECT_FALSE(archive.hasFile("dota\\6.96.txt"));
}

// A modification file needs the game's meta-data tables: without them it would stop at its first
// change and the tables would quietly lack what it adds. A map without modification files (the
// other tests) is complete without them.
TEST(DatagenRun, ModificationFileWithoutTheGamesMetaDataFails) {
  auto dir = SmallMap("datagen_nometa");
  test::ObjModBuilder w3t(false);
  w3t.table(1).object("ratf", nullptr, 1).intMod("igol", 2000).table(0);
  WriteFile(dir / "war3map.w3t", std::string(w3t.bytes().begin(), w3t.bytes().end()));
  MemoryResourceArchive archive;
  DotaDataStore store(archive);
  ASSERT_TRUE(LoadSmallCommonData(archive, store));
  Result<void> noMeta = GenerateVersionData("dota\\6.94.txt", dir, store, {}, nullptr);
  ASSERT_FALSE(noMeta);
  EXPECT_EQ(noMeta.error().message(),
            "cannot read the map's war3map.w3t without the game's meta-data tables: set the Warcraft III folder");
  EXPECT_FALSE(archive.hasFile("dota\\6.94.txt"));

  // With the game's meta data the change is applied.
  auto game = test::MakeTempDir("datagen_meta_game");
  WriteFile(game / "Units" / "UnitMetaData.slk", test::MakeMetaSlk({{"igol", "goldcost", -1}}));
  GenerateOptions options;
  options.war3Folder = game;
  ASSERT_TRUE(test::Ok(GenerateVersionData("dota\\6.94.txt", dir, store, options, nullptr)));
  auto data = store.LoadDataFile("dota\\6.94.txt");
  ASSERT_TRUE(data);
  ASSERT_TRUE(data->ItemById(MakeObjectId("ratf")));
  EXPECT_EQ(data->ItemById(MakeObjectId("ratf"))->cost, 2000);
}

TEST(DatagenRun, StoreBuildsMissingVersionFromTheMap) {
  auto dir = SmallMap("datagen_store");
  MemoryResourceArchive archive;
  DotaDataStore store(archive);
  ASSERT_TRUE(LoadSmallCommonData(archive, store));
  DataSettings settings;
  settings.dataMode = 2;  // build from the map
  settings.dataSave = true;
  MapDataGenerator generator({});
  auto data = store.EnsureVersionData(ParseVersion("6.97"), dir.string(), settings, nullptr, &generator);
  ASSERT_TRUE(data) << test::ErrorText(data);
  EXPECT_TRUE((*data)->HeroByUnitId(MakeObjectId("H001")));
  EXPECT_TRUE(archive.hasFile("dota\\6.97.txt"));
  EXPECT_EQ(generator.lastReport().heroes, 1);
}

TEST(DatagenDefaults, BuiltInCommonDataHasTavernsAndShops) {
  DotaCommonData common = DotaCommonData::Parse(DefaultCommonDataText());
  EXPECT_TRUE(common.loadNotes.empty());
  ASSERT_GE(common.TavernCount(), 17);
  // The built-in fallback names come first, in the same order, so both give the same index.
  for (int t = 0; t < 17; ++t) EXPECT_EQ(common.taverns[static_cast<size_t>(t)].name, kBuiltInTavernNames[t]);
  EXPECT_GT(common.shops.size(), 10u);
}

}  // namespace
}  // namespace vantor

namespace vantor {
namespace {

TEST(DatagenGameFiles, ArchivesSearchedPatchFirstOrAPlainFolder) {
  auto dir = test::MakeTempDir("datagen_war3");
  auto write = [&](const char* archiveName, const char* file, const char* text) {
    std::string error;
    auto archiveOpened = MpqResourceArchive::Open(dir / archiveName, true);
    ASSERT_TRUE(archiveOpened) << test::ErrorText(archiveOpened);
    auto& archive = *archiveOpened;
    ASSERT_TRUE(archive->writeFile(file, std::vector<uint8_t>(text, text + std::strlen(text))));
  };
  write("War3.mpq", "Units\\UnitData.slk", "old");
  write("war3.mpq.bak", "Units\\UnitData.slk", "ignored");
  write("War3Patch.mpq", "Units\\UnitData.slk", "patched");
  write("war3x.mpq", "Units\\ItemData.slk", "items");
  std::string error;
  auto gameOpened = OpenGameFiles(dir);
  ASSERT_TRUE(gameOpened) << test::ErrorText(gameOpened);
  auto& game = *gameOpened;
  std::vector<uint8_t> out;
  ASSERT_TRUE(game->readFile("Units\\UnitData.slk", out));
  EXPECT_EQ(std::string(out.begin(), out.end()), "patched");
  ASSERT_TRUE(game->readFile("units/itemdata.slk", out));
  EXPECT_EQ(std::string(out.begin(), out.end()), "items");

  // A folder without the game's archives is read as files laid out like the archives.
  auto plain = test::MakeTempDir("datagen_plain");
  WriteFile(plain / "Units" / "UnitData.slk", "plain");
  auto folderOpened = OpenGameFiles(plain);
  ASSERT_TRUE(folderOpened) << test::ErrorText(folderOpened);
  auto& folder = *folderOpened;
  ASSERT_TRUE(folder->readFile("Units\\UnitData.slk", out));
  EXPECT_EQ(std::string(out.begin(), out.end()), "plain");
  auto missing = OpenGameFiles(plain / "missing");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message(), "the game folder " + (plain / "missing").string() + " does not exist");
}

// The game looks for a file archive by archive, each under "Custom_V1\\" and then under its plain
// name: the patch's plain file comes before an override in an archive below it.
TEST(DatagenGameFiles, PrefixThenPlainNameArchiveByArchive) {
  auto dir = test::MakeTempDir("datagen_war3_prefix");
  auto write = [&](const char* archiveName, std::vector<std::pair<const char*, const char*>> files) {
    std::string error;
    auto archiveOpened = MpqResourceArchive::Open(dir / archiveName, true);
    ASSERT_TRUE(archiveOpened) << test::ErrorText(archiveOpened);
    auto& archive = *archiveOpened;
    for (const auto& [name, text] : files)
      ASSERT_TRUE(archive->writeFile(name, std::vector<uint8_t>(text, text + std::strlen(text))));
  };
  write("War3.mpq",
        {{"Custom_V1\\Units\\UnitData.slk", "old override"}, {"Custom_V1\\Units\\ItemData.slk", "items override"}});
  write("War3Patch.mpq", {{"Units\\UnitData.slk", "patched"},
                          {"Units\\ItemData.slk", "patched items"},
                          {"Custom_V1\\Units\\ItemData.slk", "patched items override"}});
  std::string error;
  auto gameOpened = OpenGameFiles(dir);
  ASSERT_TRUE(gameOpened) << test::ErrorText(gameOpened);
  auto& game = *gameOpened;
  LayeredFileSource files("Custom_V1");
  files.addLayer(*game);
  std::vector<uint8_t> out;
  auto read = [&](const char* name) {
    return files.readFile(name, out) ? std::string(out.begin(), out.end()) : std::string("<none>");
  };
  EXPECT_EQ(read("Units\\UnitData.slk"), "patched");
  EXPECT_EQ(read("Units\\ItemData.slk"), "patched items override");
}

}  // namespace
}  // namespace vantor
