// LoadObjectData: which files are read for which kinds, in which order, through layered sources;
// and real data: the game's 1.27.1 tables with DotA's object data on top.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "gamedata/layered_file_source.h"
#include "gamedata/mpq_file_source.h"
#include "gamedata/objdata/object_data.h"
#include "support/objmod_builder.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

using test::MemoryFileSource;
using test::ObjModBuilder;

// Builds a small SLK table as text. The header row is Y1 and the id column is X1, so field i lands
// in column i + 2 and data row r in row r + 2. Cell text is not escaped, so it must contain no
// quotes or line breaks.
std::string Slk(const std::string& idHeader, const std::vector<std::string>& fields,
                const std::vector<std::vector<std::string>>& rows) {
  // Both sizes are one larger than the arguments, for the id column and the header row: two fields
  // and two rows give B;X3;Y3.
  std::string s =
      "ID;PWXL;N;E\nB;X" + std::to_string(fields.size() + 1) + ";Y" + std::to_string(rows.size() + 1) + "\n";
  s += "C;X1;Y1;K\"" + idHeader + "\"\n";
  // No Y here: the row carries over from the Y1 of the id cell just written.
  for (size_t i = 0; i < fields.size(); ++i) s += "C;X" + std::to_string(i + 2) + ";K\"" + fields[i] + "\"\n";
  // Only the first cell of a row writes its Y; the rest rely on it carrying over. Each row
  // therefore needs a non-empty id, or its other cells would land in the row above. Empty cells
  // are left out entirely, and a row may be shorter than the field list, which leaves its last
  // fields unset.
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      if (!rows[r][c].empty())
        s +=
            "C;X" + std::to_string(c + 1) + (c == 0 ? ";Y" + std::to_string(r + 2) : "") + ";K\"" + rows[r][c] + "\"\n";
  return s + "E\n";
}

// Each file's content names the source it came from, so the text read back shows which candidate
// won.
TEST(LayeredFileSource, PrefixAndLayerOrder) {
  MemoryFileSource game, map;
  game.add("Units\\ItemData.slk", "game");
  game.add("Custom_V1\\Units\\ItemData.slk", "game override");
  game.add("Units\\UnitData.slk", "game units");
  map.add("units\\unitdata.SLK", "map units");
  map.add("war3map.w3u", "map mods");
  LayeredFileSource layered("Custom_V1");
  layered.addLayer(game);
  layered.addLayer(map);
  std::vector<uint8_t> out;
  auto read = [&](const char* name) {
    return layered.readFile(name, out) ? std::string(out.begin(), out.end()) : std::string("<none>");
  };
  // The map has no ItemData.slk, so the choice is between the game's two copies, and the one under
  // the prefix wins.
  EXPECT_EQ(read("Units\\ItemData.slk"), "game override");
  EXPECT_EQ(read("Units\\UnitData.slk"), "map units");
  EXPECT_EQ(read("war3map.w3u"), "map mods");
  EXPECT_EQ(read("war3map.w3t"), "<none>");
  // Five files were added. The Custom_V1 copy of ItemData.slk counts as a name of its own, so only
  // the UnitData.slk pair folds together.
  EXPECT_EQ(layered.listFiles().size(), 4u);  // the two UnitData.slk are one name
}

// A small game: two units, one item, one destructable, one ability, with meta tables.
MemoryFileSource SmallGame() {
  MemoryFileSource game;
  // The Hpal row stops after goldcost, so this table gives Hpal no Name; it has to come from the
  // profile text below. The Name of hfoo is a string key that the profile replaces.
  game.add("Units\\UnitData.slk",
           Slk("unitID", {"goldcost", "Name"}, {{"hfoo", "135", "WESTRING_FOOT"}, {"Hpal", "425"}}));
  game.add("Units\\UnitBalance.slk", Slk("unitBalanceID", {"HP"}, {{"hfoo", "420"}, {"Hpal", "100"}}));
  game.add("Units\\HumanUnitStrings.txt", "[hfoo]\nName=Footman\n[Hpal]\nName=Paladin\n");
  game.add("Units\\HumanUnitFunc.txt", "[Hpal]\nArt=BTNHeroPaladin\n");
  game.add("Units\\ItemData.slk", Slk("itemID", {"goldcost", "abilList"}, {{"ratc", "500", "AIat"}}));
  game.add("Units\\ItemStrings.txt", "[ratc]\nName=Claws of Attack\n");
  game.add("Units\\DestructableData.slk",
           Slk("DestructableID", {"Name"}, {{"LTlt", "WESTRING_DEST_TREE"}, {"LTbr", "WESTRING_DEST_BARREL"}}));
  game.add("Units\\AbilityData.slk", Slk("alias", {"code"}, {{"AHbz", "AHbz"}}));
  game.add("Units\\HumanAbilityStrings.txt", "[AHbz]\nName=Blizzard\nTip=L1,L2,L3\n");
  // The number in each entry is the index within a comma list; -1 means the field is one whole
  // value.
  game.add("Units\\UnitMetaData.slk",
           test::MakeMetaSlk({{"unam", "Name", -1}, {"ugol", "goldcost", -1}, {"uhpm", "HP", -1}}));
  // Index 0 makes Tip a list with one element per level, so a modification at level 2 replaces the
  // second element.
  game.add("Units\\AbilityMetaData.slk", test::MakeMetaSlk({{"anam", "Name", -1}, {"atp1", "Tip", 0}}));
  game.add("Units\\DestructableMetaData.slk", test::MakeMetaSlk({{"bnam", "Name", -1}}));
  // The two destructable names are split on purpose: the key for LTlt is only in this file and the
  // key for LTbr only in the next one, so a test can tell which of the two was read.
  game.add("UI\\WorldEditGameStrings.txt",
           "[WorldEditStrings]\nWESTRING_DEST_TREE=Summer Tree Wall\nWESTRING_FOOT=Foot\n");
  game.add("UI\\WorldEditStrings.txt", "WESTRING_DEST_BARREL=Barrel\n");
  return game;
}

// A map: a string table, changed and custom units, items and abilities.
MemoryFileSource SmallMap() {
  MemoryFileSource map;
  // String 7 is what the TRIGSTR_007 in war3map.w3u refers to; the leading zeros do not matter.
  map.add("war3map.wts", "STRING 7\r\n{\r\nHero of the Map\r\n}\r\n");
  ObjModBuilder w3u(false);
  // The first table changes existing objects and passes no new id; the second creates custom
  // objects from an original. Here hfoo itself changes, while H00A is a new unit based on Hpal.
  w3u.table(1).object("hfoo", nullptr, 1).intMod("ugol", 150);
  w3u.table(1).object("Hpal", "H00A", 1).stringMod("unam", "TRIGSTR_007");
  map.add("war3map.w3u", std::vector<uint8_t>(w3u.bytes()));
  ObjModBuilder w3t(false);
  // The empty first table must still be written, because the reader expects both tables in that
  // order.
  w3t.table(0).table(1).object("ratc", "I000", 1).intMod("ugol", 900);
  map.add("war3map.w3t", std::vector<uint8_t>(w3t.bytes()));
  ObjModBuilder w3a(true);
  // Ability files carry a level with each modification, hence the builder's true flag. Level 2
  // with meta index 0 addresses element 1, turning "L1,L2,L3" into "L1,X,L3".
  w3a.table(0).table(1).object("AHbz", "A000", 1).stringMod("atp1", "X", 2);
  map.add("war3map.w3a", std::vector<uint8_t>(w3a.bytes()));
  return map;
}

TEST(LoadObjectData, SeparateTablesPerKind) {
  MemoryFileSource game = SmallGame(), map = SmallMap();
  ObjectDataSet set = LoadObjectData(game, map, kObjUnits | kObjItems | kObjAbilities);
  EXPECT_TRUE(set.issues().empty());
  EXPECT_FALSE(set.merged());
  // A fatal check, because the table is dereferenced below. Kinds that were not requested have no
  // table at all, rather than an empty one.
  ASSERT_NE(set.table(ObjectDataKind::Units), nullptr);
  EXPECT_EQ(set.table(ObjectDataKind::Destructables), nullptr);
  EXPECT_EQ(set.table(ObjectDataKind::Upgrades), nullptr);
  EXPECT_NE(set.table(ObjectDataKind::Units), set.table(ObjectDataKind::Items));

  const ObjectTable& units = *set.table(ObjectDataKind::Units);
  // hfoo, Hpal and the map's H00A.
  EXPECT_EQ(units.count(), 3);
  // The map's 150 replaces the 135 from UnitData.slk, while HP, which the map leaves alone, still
  // comes from UnitBalance.slk.
  EXPECT_EQ(units.find("hfoo")->intValue("goldcost"), 150);
  EXPECT_EQ(units.find("hfoo")->intValue("HP"), 420);
  EXPECT_EQ(units.find("hfoo")->value("Name"), "Footman");  // unit tables keep keys; the profile overrides anyway
  EXPECT_EQ(units.find("H00A")->value("Name"), "Hero of the Map");
  // H00A sets only its name; Art is inherited from the profile section of Hpal.
  EXPECT_EQ(units.find("H00A")->value("Art"), "BTNHeroPaladin");
  EXPECT_EQ(set.table(ObjectDataKind::Items)->find("I000")->intValue("goldcost"), 900);  // items use the unit meta table
  EXPECT_EQ(set.table(ObjectDataKind::Items)->find("I000")->value("Name"), "Claws of Attack");
  EXPECT_EQ(set.table(ObjectDataKind::Abilities)->find("A000")->value("Tip"), "L1,X,L3");
  ASSERT_NE(set.mapStrings(), nullptr);
  EXPECT_EQ(set.mapStrings()->size(), 1u);
  EXPECT_EQ(set.meta(ObjectDataKind::Units), nullptr);  // released without kObjKeepMeta
  // Only what was asked for is read; missing files are skipped. Each kind reads its own text
  // files, then the other kinds' (the game looks a section up in all of them).
  const auto& read = set.filesRead();
  // No destructables or doodads were requested, so the game strings are not needed and must not be
  // read.
  EXPECT_EQ(std::count(read.begin(), read.end(), "UI\\WorldEditGameStrings.txt"), 0);
  EXPECT_EQ(std::count(read.begin(), read.end(), "Units\\UnitMetaData.slk"), 1);  // read once for units and items
  // The map strings come first. Each kind then reads its tables, its own text files, the other
  // kinds' text files, its meta table and last its modification file. Text files are read again
  // for each kind, so HumanUnitStrings.txt appears three times. The item block has no meta table
  // because the units already loaded the shared one. Any change to the loading order, or an added
  // read of a file that SmallGame or SmallMap contains, has to be reflected here.
  std::vector<std::string> expectedOrder = {"war3map.wts",
                                            "Units\\UnitBalance.slk",
                                            "Units\\UnitData.slk",
                                            "Units\\HumanUnitStrings.txt",
                                            "Units\\HumanUnitFunc.txt",
                                            "Units\\ItemStrings.txt",
                                            "Units\\HumanAbilityStrings.txt",
                                            "Units\\UnitMetaData.slk",
                                            "war3map.w3u",
                                            "Units\\ItemData.slk",
                                            "Units\\ItemStrings.txt",
                                            "Units\\HumanUnitStrings.txt",
                                            "Units\\HumanUnitFunc.txt",
                                            "Units\\HumanAbilityStrings.txt",
                                            "war3map.w3t",
                                            "Units\\AbilityData.slk",
                                            "Units\\HumanAbilityStrings.txt",
                                            "Units\\HumanUnitStrings.txt",
                                            "Units\\HumanUnitFunc.txt",
                                            "Units\\ItemStrings.txt",
                                            "Units\\AbilityMetaData.slk",
                                            "war3map.w3a"};
  EXPECT_EQ(read, expectedOrder);
}

// A map whose object data were optimised into tables keeps the texts of all its objects (units,
// items, abilities) in one file, Units\OrcAbilityStrings.txt; each object still finds its own.
TEST(LoadObjectData, OneTextFileForEveryKind) {
  MemoryFileSource map;
  map.add("Units\\UnitData.slk", Slk("unitID", {"points"}, {{"H00A", "7"}, {"ntav", "0"}}));
  map.add("Units\\ItemData.slk", Slk("itemID", {"goldcost"}, {{"I000", "500"}}));
  map.add("Units\\AbilityData.slk", Slk("alias", {"code"}, {{"A000", "AHbz"}}));
  map.add("Units\\OrcAbilityStrings.txt",
          "[A000]\nname=Crystal Nova\n[H00A]\nname=\"Crystal Maiden\"\nheroabillist=A000\n"
          "[I000]\nname=Claws of Attack\n[ntav]\nname=\"Strength (Sentinel - 1)\"\nsellunits=H00A\n");
  // With a single source, game files and map files are looked up in the same place.
  ObjectDataSet set = LoadObjectData(map, kObjUnits | kObjItems | kObjAbilities);
  const ObjectTable& units = *set.table(ObjectDataKind::Units);
  // The profile keeps the quotes as part of the value, so the test asks for the unquoted form.
  EXPECT_EQ(units.find("H00A")->unquoted("Name"), "Crystal Maiden");  // fields in any case
  EXPECT_EQ(units.find("H00A")->value("heroAbilList"), "A000");
  EXPECT_EQ(units.find("ntav")->value("Sellunits"), "H00A");
  EXPECT_EQ(set.table(ObjectDataKind::Items)->find("I000")->value("Name"), "Claws of Attack");
  EXPECT_EQ(set.table(ObjectDataKind::Abilities)->find("A000")->value("Name"), "Crystal Nova");
  // Sections of other kinds' objects create nothing.
  EXPECT_EQ(units.count(), 2);
  EXPECT_EQ(set.table(ObjectDataKind::Items)->count(), 1);
  EXPECT_EQ(set.table(ObjectDataKind::Abilities)->count(), 1);
}

TEST(LoadObjectData, GameStringsOnlyForDestructablesAndDoodads) {
  MemoryFileSource game = SmallGame(), map = SmallMap();
  // kObjKeepMeta keeps the meta tables after loading, but only for the kinds loaded: abilities
  // still have none below.
  ObjectDataSet set = LoadObjectData(game, map, kObjUnits | kObjDestructables | kObjKeepMeta);
  EXPECT_EQ(set.table(ObjectDataKind::Destructables)->find("LTlt")->value("Name"), "Summer Tree Wall");
  EXPECT_EQ(set.table(ObjectDataKind::Destructables)->find("LTbr")->value("Name"), "Barrel");
  EXPECT_EQ(set.table(ObjectDataKind::Units)->find("Hpal")->value("Name"), "Paladin");
  EXPECT_NE(set.meta(ObjectDataKind::Units), nullptr);
  EXPECT_NE(set.meta(ObjectDataKind::Destructables), nullptr);
  EXPECT_EQ(set.meta(ObjectDataKind::Abilities), nullptr);

  // The flag drops only WorldEditStrings.txt. LTlt still resolves through
  // WorldEditGameStrings.txt, while the name of LTbr stays as its raw key.
  ObjectDataSet without = LoadObjectData(game, map, kObjDestructables | kObjSkipWorldEditStrings);
  EXPECT_EQ(without.table(ObjectDataKind::Destructables)->find("LTlt")->value("Name"), "Summer Tree Wall");
  EXPECT_EQ(without.table(ObjectDataKind::Destructables)->find("LTbr")->value("Name"), "WESTRING_DEST_BARREL");
}

TEST(LoadObjectData, MergedTable) {
  MemoryFileSource game = SmallGame(), map = SmallMap();
  ObjectDataSet set = LoadObjectData(game, map, kObjUnits | kObjItems | kObjAbilities | kObjDestructables | kObjMerged);
  ASSERT_TRUE(set.merged());
  const ObjectTable* table = set.table(ObjectDataKind::Units);
  ASSERT_NE(table, nullptr);
  // When merged, each loaded kind returns the same table; a kind that was not requested still
  // returns null.
  EXPECT_EQ(table, set.table(ObjectDataKind::Abilities));
  EXPECT_EQ(set.table(ObjectDataKind::Upgrades), nullptr);
  // units (2 + H00A), item + I000, 2 destructables, ability + A000, in that order
  ASSERT_EQ(table->count(), 9);
  std::vector<std::string> ids;
  // Object numbers start at 1 and run up to and including count().
  for (int n = 1; n <= table->count(); ++n) ids.push_back(table->object(n)->idText());
  // Custom objects follow the originals of their own kind, H00A before ratc, because each kind's
  // modification file is applied before the next kind is loaded.
  EXPECT_EQ(ids, (std::vector<std::string>{"hfoo", "Hpal", "H00A", "ratc", "I000", "LTlt", "LTbr", "AHbz", "A000"}));
  // The merged table replaces through the game strings, for every kind.
  EXPECT_EQ(table->find("LTlt")->value("Name"), "Summer Tree Wall");
  EXPECT_EQ(table->find("A000")->value("Tip"), "L1,X,L3");
  EXPECT_EQ(table->find("I000")->value("Name"), "Claws of Attack");
  EXPECT_EQ(set.meta(ObjectDataKind::Units), nullptr);
}

TEST(LoadObjectData, BrokenModificationFileIsReported) {
  MemoryFileSource game = SmallGame(), map = SmallMap();
  ObjModBuilder w3u(false);
  // The first change is valid; the fault is the second object, since hkni is not in the small
  // game. This shows that reading stops at the fault without undoing what came before it.
  w3u.table(2).object("hfoo", nullptr, 1).intMod("ugol", 1).object("hkni", nullptr, 0);
  // This takes the place of the war3map.w3u that SmallMap added, so the gold cost expected below
  // is 1 and not 150.
  map.add("war3map.w3u", std::vector<uint8_t>(w3u.bytes()));
  ObjectDataSet set = LoadObjectData(game, map, kObjUnits | kObjItems);
  ASSERT_EQ(set.issues().size(), 1u);
  EXPECT_EQ(set.issues()[0].file, "war3map.w3u");
  EXPECT_NE(set.issues()[0].reason.find("unknown original object 'hkni'"), std::string::npos) << set.issues()[0].reason;
  EXPECT_EQ(set.table(ObjectDataKind::Units)->find("hfoo")->intValue("goldcost"), 1);
  EXPECT_NE(set.table(ObjectDataKind::Items)->find("I000"), nullptr);  // the other kinds still load

  // Without meta data every field is unknown; the reason says which file was missing.
  MemoryFileSource noMeta;
  noMeta.add("Units\\UnitData.slk", Slk("unitID", {"goldcost"}, {{"hfoo", "135"}}));
  ObjectDataSet bare = LoadObjectData(noMeta, map, kObjUnits);
  // The file holds one valid-looking change to hfoo, but ugol cannot be resolved without the meta
  // table, which gives a single issue.
  ASSERT_EQ(bare.issues().size(), 1u);
  EXPECT_NE(bare.issues()[0].reason.find("UnitMetaData.slk was not found"), std::string::npos);
}

TEST(LoadObjectData, NothingSelectedOrNothingThere) {
  MemoryFileSource game = SmallGame(), map = SmallMap(), empty;
  // These two flags only modify how kinds are loaded and select none, so nothing is read, not even
  // the map strings.
  ObjectDataSet none = LoadObjectData(game, map, kObjMerged | kObjKeepMeta);
  EXPECT_EQ(none.table(ObjectDataKind::Units), nullptr);
  EXPECT_TRUE(none.filesRead().empty());
  // The opposite case: with every kind requested and no files present, each kind still gets a
  // table, only an empty one. Missing files are not reported as issues.
  ObjectDataSet blank = LoadObjectData(empty, kObjAllKinds);
  for (int k = 0; k < kObjectKindCount; ++k) {
    ASSERT_NE(blank.table(static_cast<ObjectDataKind>(k)), nullptr);
    EXPECT_EQ(blank.table(static_cast<ObjectDataKind>(k))->count(), 0);
  }
  EXPECT_EQ(blank.mapStrings(), nullptr);
  EXPECT_TRUE(blank.issues().empty());
}

// ---- real data ----

std::filesystem::path GameData(const char* name) { return test::TestDataDir() / "gamedata" / name; }

TEST(ObjectDataReal, GameTablesWithCustomOverrides) {
  if (!std::filesystem::exists(GameData("war3-1.27.1"))) GTEST_SKIP() << "no game data";
  DirectoryFileSource folder(GameData("war3-1.27.1"));
  // The same folder is loaded twice, with and without the Custom_V1 prefix, so any difference
  // between the two sets comes from the override files alone.
  LayeredFileSource game("Custom_V1");
  game.addLayer(folder);
  ObjectDataSet custom = LoadObjectData(game, kObjUnits | kObjItems);
  LayeredFileSource plain("");
  plain.addLayer(folder);
  ObjectDataSet melee = LoadObjectData(plain, kObjUnits | kObjItems);
  // The custom-game text of the Arcane Tower drops a sentence the melee text has.
  std::string_view customTip = custom.table(ObjectDataKind::Units)->find("hatw")->value("Ubertip");
  std::string_view meleeTip = melee.table(ObjectDataKind::Units)->find("hatw")->value("Ubertip");
  EXPECT_EQ(customTip.find("summoned units"), std::string_view::npos);
  EXPECT_NE(meleeTip.find("summoned units"), std::string_view::npos);
  const ObjectRecord* paladin = custom.table(ObjectDataKind::Units)->find("Hpal");
  ASSERT_NE(paladin, nullptr);
  EXPECT_EQ(paladin->value("Name"), "Paladin");
  EXPECT_EQ(paladin->value("heroAbilList"), "AHhb,AHds,AHre,AHad");
  EXPECT_EQ(paladin->intValue("goldcost"), 425);
  const ObjectRecord* claws = custom.table(ObjectDataKind::Items)->find("ratc");
  ASSERT_NE(claws, nullptr);
  EXPECT_EQ(claws->value("Name"), "Claws of Attack +12");
}

TEST(ObjectDataReal, DotaOnTopOfTheGame) {
  if (!std::filesystem::exists(GameData("war3-1.27.1")) || !std::filesystem::exists(GameData("dota-6.84-ai")))
    GTEST_SKIP() << "no game data";
  DirectoryFileSource game(GameData("war3-1.27.1"));
  DirectoryFileSource map(GameData("dota-6.84-ai"));
  ObjectDataSet set = LoadObjectData(game, map, kObjUnits | kObjItems | kObjAbilities);
  EXPECT_TRUE(set.issues().empty());
  ASSERT_NE(set.mapStrings(), nullptr);
  // Ties the test to this particular map data: a different build in the folder would fail here
  // first. MapFolderWithModificationFiles uses the same string through TRIGSTR_50000.
  EXPECT_EQ(*set.mapStrings()->find(50000), "DotA 6.89b AI");
  const ObjectTable& units = *set.table(ObjectDataKind::Units);
  const ObjectTable& items = *set.table(ObjectDataKind::Items);
  const ObjectTable& abilities = *set.table(ObjectDataKind::Abilities);
  // Lower bounds only, enough to show that the map's objects were loaded along with the game's.
  EXPECT_GT(units.count(), 1500);
  EXPECT_GT(items.count(), 1000);
  EXPECT_GT(abilities.count(), 4000);

  // Crystal Maiden (this variant's texts are Chinese) and her skills.
  const ObjectRecord* maiden = units.find("Hjai");
  ASSERT_NE(maiden, nullptr);
  // Written as hex escapes so that the comparison does not depend on the encoding of the source
  // file.
  EXPECT_EQ(maiden->value("Name"), "\xE6\xB0\xB4\xE6\x99\xB6\xE5\xAE\xA4\xE5\xA5\xB3");
  EXPECT_EQ(maiden->value("heroAbilList"), "Aamk,A1E9,A04C,AHab,A03R");
  // Elements count from 0, so this is the second ability in the list, the one looked up as nova
  // below.
  EXPECT_EQ(maiden->element("heroAbilList", 1), "A1E9");
  EXPECT_EQ(maiden->value("Primary"), "INT");
  EXPECT_EQ(maiden->value("Art"), "ReplaceableTextures\\CommandButtons\\BTNJaina.blp");
  const ObjectRecord* nova = abilities.find("A1E9");
  ASSERT_NE(nova, nullptr);
  EXPECT_EQ(nova->value("Name"), "Crystal Nova");
  EXPECT_EQ(nova->value("code"), "AHbz");
  EXPECT_EQ(nova->intValue("levels"), 4);
  EXPECT_EQ(nova->intValue("Cool1"), 12);

  // Boots of Speed as sold in this map.
  const ObjectRecord* boots = items.find("I02O");
  ASSERT_NE(boots, nullptr);
  EXPECT_EQ(boots->intValue("goldcost"), 400);
  // Only part of the name is compared, and in lower case as the map writes it.
  EXPECT_NE(boots->value("Name").find("boots of speed"), std::string_view::npos);
  EXPECT_EQ(boots->value("abilList"), "AIms");
  EXPECT_EQ(boots->value("Art"), "ReplaceableTextures\\CommandButtons\\BTNBootsOfSpeed.blp");
}

TEST(ObjectDataReal, MapFolderWithModificationFiles) {
  if (!std::filesystem::exists(GameData("war3-1.27.1")) || !std::filesystem::exists(GameData("dota-6.84-ai")))
    GTEST_SKIP() << "no game data";
  // A map folder of our own on top of DotA's files, changing objects through the game's real
  // meta tables.
  auto dir = test::MakeTempDir("objdata-map-folder");
  ObjModBuilder w3u(false);
  w3u.table(1).object("Hjai", nullptr, 1).intMod("ugol", 275);
  // TRIGSTR_50000 is not defined in this folder; it has to resolve through the strings of the DotA
  // layer beneath it.
  w3u.table(1).object("Hjai", "H0ZZ", 2).stringMod("unam", "TRIGSTR_50000").stringMod("uhab", "A1E9,AHab");
  ObjModBuilder w3a(true);
  w3a.table(1)
      .object("A1E9", nullptr, 2)
      .stringMod("atp1", "Frost Level 2", 2)
      .intMod("Hbz1", 9, 3, 0);  // pointer 0: the meta table's data column says A
  // No custom abilities, but the second table must be present or the file counts as cut short.
  w3a.table(0);
  // The second name is deliberately in mixed case, so the loader has to find war3map.w3a whatever
  // its spelling on disk. Each stream closes at the end of its pass, so both files are complete
  // before the folder is opened as a source.
  for (auto& [name, bytes] : {std::pair{"war3map.w3u", &w3u}, std::pair{"War3Map.W3A", &w3a}}) {
    std::ofstream out(dir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes->bytes().data()),
              static_cast<std::streamsize>(bytes->bytes().size()));
  }
  DirectoryFileSource game(GameData("war3-1.27.1")), dota(GameData("dota-6.84-ai")), mine(dir);
  LayeredFileSource files("Custom_V1");
  // Order matters, as later layers win: the game at the bottom, DotA over it, and the test's own
  // folder on top.
  files.addLayer(game);
  files.addLayer(dota);
  files.addLayer(mine);
  ObjectDataSet set = LoadObjectData(files, kObjUnits | kObjAbilities);
  // The message is evaluated only when the check fails, so indexing the first issue is fine
  // although the list is normally empty.
  ASSERT_TRUE(set.issues().empty()) << set.issues()[0].reason;
  const ObjectTable& units = *set.table(ObjectDataKind::Units);
  EXPECT_EQ(units.find("Hjai")->intValue("goldcost"), 275);
  const ObjectRecord* custom = units.find("H0ZZ");
  ASSERT_NE(custom, nullptr);
  EXPECT_EQ(custom->value("Name"), "DotA 6.89b AI");
  EXPECT_EQ(custom->value("heroAbilList"), "A1E9,AHab");
  EXPECT_EQ(custom->intValue("goldcost"), 250);  // from the game's record of Hjai, not the changed one
  EXPECT_EQ(custom->value("Primary"), "INT");
  const ObjectRecord* nova = set.table(ObjectDataKind::Abilities)->find("A1E9");
  // Level 2 with the meta table's index 0 is element 1 of the list.
  EXPECT_EQ(nova->element("Tip", 1), "Frost Level 2");
  // Hbz1 was set at level 3 with pointer 0, so the letter A comes from the meta table and the
  // level is appended: DataA3.
  EXPECT_EQ(nova->value("DataA3"), "9");
  EXPECT_EQ(nova->value("Cool1"), "12");
}

TEST(ObjectDataReal, MapArchiveDataPointers) {
  auto mapPath = test::TestDataDir() / "maps" / "dota" / "DotA Allstars v6.60b.w3x";
  if (!std::filesystem::exists(GameData("war3-1.27.1")) || !std::filesystem::exists(mapPath))
    GTEST_SKIP() << "no game data";
  auto map = MpqFileSource::OpenArchive(mapPath);
  // The result is checked before it is dereferenced twice below, once for the result and once for
  // the pointer it holds.
  ASSERT_TRUE(map) << map.error().message();
  DirectoryFileSource game(GameData("war3-1.27.1"));
  ObjectDataSet set = LoadObjectData(game, **map, kObjAbilities);
  EXPECT_TRUE(set.issues().empty());
  // The map's war3map.w3a gives Evasion levels 5 to 8; the tooltip the map's own SLK and
  // profile files give names the field those values must land in.
  const ObjectRecord* evasion = set.table(ObjectDataKind::Abilities)->find("AEev");
  ASSERT_NE(evasion, nullptr);
  // A base record shows that the map's modification file really changed Evasion; without it the
  // values below could have come from the tables alone.
  ASSERT_NE(evasion->base(), nullptr);
  EXPECT_NE(evasion->value("Ubertip").find("<AEev,DataA5,%>"), std::string_view::npos);
  EXPECT_EQ(evasion->value("DataA4"), "0.35");
  EXPECT_EQ(evasion->value("DataA5"), "0.45");
  // Real values are stored as text with two decimals, so the trailing zero is part of the expected
  // value.
  EXPECT_EQ(evasion->value("DataA8"), "0.70");
  // The counter-check: had the data pointer been read as the next letter, the level 5 value would
  // have landed here instead of in DataA5.
  EXPECT_EQ(evasion->value("DataB5"), "");
}

}  // namespace
}  // namespace vantor
