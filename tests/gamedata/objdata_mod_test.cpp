// Object modification files built byte by byte: fields, levels, data pointers, comma lists,
// map strings, custom objects on shared roots, and every way a broken file stops.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamedata/objdata/game_strings.h"
#include "gamedata/objdata/meta_table.h"
#include "gamedata/objdata/object_mod.h"
#include "gamedata/objdata/object_table.h"
#include "gamedata/objdata/slk.h"
#include "support/objmod_builder.h"

namespace vantor {
namespace {

using test::ObjModBuilder;

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

MetaTable AbilityMeta() {
  return MetaTable::Parse(Bytes(test::MakeMetaSlk({
      {"anam", "Name", -1},
      {"atp1", "Tip", 0},
      {"Hbz1", "Data", -1},
      {"acdn", "Cool", -1},
      {"abpx", "Buttonpos", 0},
      {"abpy", "Buttonpos", 1},
  })));
}

MetaTable UnitMeta() {
  return MetaTable::Parse(Bytes(test::MakeMetaSlk({
      {"unam", "Name", -1},
      {"ugol", "goldcost", -1},
      {"uabi", "abilList", -1},
      {"ussc", "scale", -1},
      {"uhpm", "HP", -1},
  })));
}

// The game's abilities: AHbz with a per-level tip list, AHhb without one.
ObjectTable AbilityTable() {
  ObjectTable table;
  table.loadSlk(
      SlkGrid::Parse(Bytes("B;X2;Y3\nC;X1;Y1;K\"alias\"\nC;X2;K\"DataA1\"\n"
                           "C;X1;Y2;K\"AHbz\"\nC;X2;K5\nC;X1;Y3;K\"AHhb\"\nC;X2;K200\n")));
  table.loadProfile(Bytes("[AHbz]\nName=Blizzard\nTip=\"L1, one\",L2,L3,L4\nButtonpos=0,1\n[AHhb]\nName=Holy Light\n"));
  return table;
}

ObjectTable UnitTable() {
  ObjectTable table;
  table.loadSlk(
      SlkGrid::Parse(Bytes("B;X4;Y3\nC;X1;Y1;K\"unitID\"\nC;X2;K\"goldcost\"\nC;X3;K\"abilList\"\nC;X4;K\"HP\"\n"
                           "C;X1;Y2;K\"hfoo\"\nC;X2;K135\nC;X3;K\"Adef\"\nC;X4;K420\n"
                           "C;X1;Y3;K\"Hpal\"\nC;X2;K425\nC;X3;K\"AHhb,AHds\"\nC;X4;K100\n")));
  table.loadProfile(Bytes("[hfoo]\nName=Footman\n[Hpal]\nName=Paladin\n"));
  return table;
}

MapStrings Strings() { return MapStrings::Parse(Bytes("STRING 12\r\n{\r\nBlade\r\n}\r\n")); }

TEST(ObjectMod, LevelsDataPointersAndCommaLists) {
  ObjectTable table = AbilityTable();
  MetaTable meta = AbilityMeta();
  MapStrings strings = Strings();
  ObjModBuilder file(true);
  file.table(1)
      .object("AHbz", nullptr, 6)
      .stringMod("atp1", "New3", 3)         // meta index 0 at level 3: element 2
      .intMod("Hbz1", 7, 2, 1)              // Data, pointer 1, level 2: DataA2
      .realMod("Hbz1", 0.5f, 1, 2, "AHbz")  // DataB1; end marker = original id
      .realMod("acdn", 12.345f, 0)          // no level: the plain field
      .stringMod("abpy", "2")               // element 1 of Buttonpos, no level
      .intMod("anam", -3, 0, 0);
  file.table(3)
      .object("AHbz", "A000", 2)
      .stringMod("anam", "TRIGSTR_012", 0, 0, "A000")  // end marker = new id
      .stringMod("atp1", "X", 6)                       // beyond the list: empty elements added
      .object("AHhb", "A001", 1)
      .stringMod("anam", "TRIGSTR_013")  // no string 13: kept as it is
      .object("AHbz", "A000", 1)         // the same custom id again
      .stringMod("acdn", "9");
  ObjectModResult result = ApplyObjectModFile(table, file.bytes(), true, meta, &strings);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.objects, 4);
  EXPECT_EQ(result.modifications, 10);

  ASSERT_EQ(table.count(), 4);
  const ObjectRecord* blizzard = table.find("AHbz");
  ASSERT_EQ(table.number("AHbz"), 1);  // a changed object keeps its place
  ASSERT_NE(blizzard->base(), nullptr);
  EXPECT_EQ(blizzard->value("Tip"), "\"L1, one\",L2,New3,L4");
  EXPECT_EQ(blizzard->element("Tip", 0), "L1, one");
  EXPECT_EQ(blizzard->value("DataA2"), "7");
  EXPECT_EQ(blizzard->value("DataB1"), "0.50");
  EXPECT_EQ(blizzard->value("DataA1"), "5");  // from the game's record
  EXPECT_EQ(blizzard->value("Cool"), "12.35");
  EXPECT_EQ(blizzard->value("Buttonpos"), "0,2");
  EXPECT_EQ(blizzard->value("Name"), "-3");

  const ObjectRecord* custom = table.find("A000");
  ASSERT_NE(custom, nullptr);
  EXPECT_EQ(table.number("A000"), 3);
  EXPECT_EQ(custom->id(), MakeObjectId("A000"));
  // Built on the game's AHbz, not on the map's changed one.
  EXPECT_EQ(custom->base(), blizzard->base());
  EXPECT_EQ(custom->value("Name"), "Blade");
  EXPECT_EQ(custom->value("Tip"), "\"L1, one\",L2,L3,L4,,X");
  EXPECT_EQ(custom->value("DataA2"), "");
  EXPECT_EQ(custom->value("Cool"), "9");  // added by the second entry of A000
  EXPECT_EQ(table.find("A001")->value("Name"), "TRIGSTR_013");
  EXPECT_EQ(table.find("A001")->value("DataA1"), "200");
}

TEST(ObjectMod, PlainKindsValuesAndMarkers) {
  ObjectTable table = UnitTable();
  MetaTable meta = UnitMeta();
  ObjModBuilder file(false);
  file.table(1)
      .object("hfoo", nullptr, 3)
      .intMod("ugol", -5)
      .realMod("ussc", 1.0f / 3, 0, 0, "hfoo")
      .stringMod("unam", "Guard");
  file.table(2)
      .object("Hpal", "H00A", 2)
      .stringMod("unam", "TRIGSTR_012")  // no map strings loaded: kept
      .stringMod("uabi", "AHhb,A000", 0, 0, "H00A")
      .object("zzzz", "H00B", 1)  // unknown original: a custom object with no base
      .intMod("uhpm", 1);
  ObjectModResult result = ApplyObjectModFile(table, file.bytes(), false, meta, nullptr);
  ASSERT_TRUE(result.ok) << result.error;
  const ObjectRecord* footman = table.find("hfoo");
  EXPECT_EQ(footman->value("goldcost"), "-5");
  EXPECT_EQ(footman->value("scale"), "0.33");
  EXPECT_EQ(footman->value("Name"), "Guard");
  EXPECT_EQ(footman->value("HP"), "420");
  EXPECT_EQ(footman->ownValueCount(), 3);
  const ObjectRecord* hero = table.find("H00A");
  EXPECT_EQ(hero->value("Name"), "TRIGSTR_012");
  EXPECT_EQ(hero->value("abilList"), "AHhb,A000");
  EXPECT_EQ(hero->intValue("goldcost"), 425);
  const ObjectRecord* orphan = table.find("H00B");
  EXPECT_EQ(orphan->base(), nullptr);
  EXPECT_EQ(orphan->value("HP"), "1");
  EXPECT_EQ(orphan->value("Name"), "");
}

TEST(ObjectMod, ChangedObjectsShareTheirRoot) {
  ObjectTable table = UnitTable();
  MetaTable meta = UnitMeta();
  // Two custom units on the same game unit, then the game unit itself changed: all three read
  // the root's values they do not set.
  ObjModBuilder file(false);
  file.table(1).object("Hpal", nullptr, 1).intMod("ugol", 1);
  file.table(2).object("Hpal", "H001", 1).intMod("uhpm", 2).object("Hpal", "H002", 0);
  ASSERT_TRUE(ApplyObjectModFile(table, file.bytes(), false, meta, nullptr).ok);
  const ObjectRecord* root = table.find("Hpal")->base();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->base(), nullptr);
  EXPECT_EQ(table.find("H001")->base(), root);
  EXPECT_EQ(table.find("H002")->base(), root);
  EXPECT_EQ(table.find("H002")->value("goldcost"), "425");
  EXPECT_EQ(table.find("Hpal")->value("goldcost"), "1");
  EXPECT_EQ(table.find("H001")->value("HP"), "2");
  EXPECT_EQ(table.find("H002")->value("Name"), "Paladin");

  // A second file changing Hpal again builds on the same root, not on the first change.
  ObjModBuilder again(false);
  again.table(1).object("Hpal", nullptr, 1).intMod("uhpm", 3);
  again.table(0);
  ASSERT_TRUE(ApplyObjectModFile(table, again.bytes(), false, meta, nullptr).ok);
  EXPECT_EQ(table.find("Hpal")->base(), root);
  EXPECT_EQ(table.find("Hpal")->value("HP"), "3");
  EXPECT_EQ(table.find("Hpal")->value("goldcost"), "425");
}

TEST(ObjectMod, BrokenFilesStopAndKeepEarlierChanges) {
  // Every file starts with one good change (hfoo's gold); the fault comes after it.
  auto good = [] {
    ObjModBuilder b(false);
    b.table(1).object("hfoo", nullptr, 1).intMod("ugol", 77);
    return b;
  };
  struct Case {
    const char* name;
    ObjModBuilder file;
    const char* error;
  };
  std::vector<Case> cases;
  cases.push_back({"more objects than the file holds", good().table(5001), "file ends inside an object header"});
  cases.push_back({"negative object count", good().table(-1), "object count -1"});
  cases.push_back({"more modifications than the file holds", good().table(1).object("hfoo", "h000", 501),
                   "file ends inside a modification"});
  cases.push_back({"negative modification count", good().table(1).object("hfoo", "h000", -2), "modification count -2"});
  {
    ObjModBuilder b(false);
    b.table(2).object("hfoo", nullptr, 1).intMod("ugol", 77).object("nope", nullptr, 0);
    cases.push_back({"unknown original object", b, "unknown original object 'nope'"});
  }
  cases.push_back(
      {"unknown field id", good().table(1).object("hfoo", "h000", 1).intMod("uxyz", 1), "unknown field id 'uxyz'"});
  cases.push_back({"unknown value type",
                   good().table(1).object("hfoo", "h000", 1).modHeader("unam", 4).i32(0).id(nullptr),
                   "unknown value type 4"});
  cases.push_back({"bad end marker", good().table(1).object("hfoo", "h000", 1).intMod("uhpm", 1, 0, 0, "hkni"),
                   "bad end marker 'hkni'"});
  cases.push_back({"no second table", good(), "file ends before the table of custom objects"});
  cases.push_back(
      {"cut in an object header", good().table(1).id("hfoo").raw("h0"), "file ends inside an object header"});
  cases.push_back({"cut in a modification", good().table(1).object("hfoo", "h000", 1).id("unam").raw("\3"),
                   "file ends inside a modification"});
  cases.push_back({"string without terminator",
                   good().table(1).object("hfoo", "h000", 1).modHeader("unam", 3).raw("abc"),
                   "file ends inside the value"});
  cases.push_back({"cut before the end marker",
                   good().table(1).object("hfoo", "h000", 1).modHeader("uhpm", 0).i32(5).raw("h"),
                   "file ends before the end marker"});
  MetaTable meta = UnitMeta();
  for (auto& c : cases) {
    ObjectTable table = UnitTable();
    ObjectModResult result = ApplyObjectModFile(table, c.file.bytes(), false, meta, nullptr);
    EXPECT_FALSE(result.ok) << c.name;
    EXPECT_NE(result.error.find(c.error), std::string::npos) << c.name << ": " << result.error;
    EXPECT_LE(result.errorOffset, c.file.bytes().size()) << c.name;
    EXPECT_EQ(table.find("hfoo")->value("goldcost"), "77") << c.name;
  }

  // Counts are limited by the data present, not by a fixed number: 6.29b changes an ability 676
  // times.
  {
    ObjModBuilder many(false);
    many.table(1).object("hfoo", nullptr, 700);
    for (int m = 0; m < 700; ++m) many.intMod("ugol", m);
    many.table(0);
    ObjectTable table = UnitTable();
    ObjectModResult result = ApplyObjectModFile(table, many.bytes(), false, meta, nullptr);
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(table.find("hfoo")->value("goldcost"), "699");
  }

  // A file too short for its version, and an empty one.
  ObjectTable table = UnitTable();
  for (std::string_view bytes : {std::string_view(""), std::string_view("\2\0", 2)}) {
    ObjectModResult result = ApplyObjectModFile(table, Bytes(bytes), false, meta, nullptr);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "file ends before the version");
  }
}

TEST(ObjectMod, ExtendedLevelLimits) {
  MetaTable meta = AbilityMeta();
  {
    // An absurd level on a list field would build a huge comma list: refused.
    ObjectTable table = AbilityTable();
    ObjModBuilder file(true);
    file.table(1).object("AHbz", nullptr, 1).stringMod("atp1", "x", 1 << 30);
    ObjectModResult result = ApplyObjectModFile(table, file.bytes(), true, meta, nullptr);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("out of range"), std::string::npos) << result.error;
  }
  {
    // The highest element allowed, and a negative level that leaves no element: the whole value.
    ObjectTable table = AbilityTable();
    ObjModBuilder file(true);
    // Data pointers outside A-Z fall back to the meta table's data column, here absent: DataA.
    file.table(1)
        .object("AHbz", nullptr, 4)
        .stringMod("atp1", "x", kMaxListElement + 1)
        .stringMod("abpx", "7", -3)
        .intMod("Hbz1", 4, 2, 0)
        .intMod("Hbz1", 5, 7, 99);
    file.table(0);
    ObjectModResult result = ApplyObjectModFile(table, file.bytes(), true, meta, nullptr);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(SplitCommaList(table.find("AHbz")->value("Tip")).size(), static_cast<size_t>(kMaxListElement) + 1);
    EXPECT_EQ(table.find("AHbz")->value("Buttonpos"), "7");
    EXPECT_EQ(table.find("AHbz")->value("DataA2"), "4");
    EXPECT_EQ(table.find("AHbz")->value("DataA7"), "5");
  }
}

}  // namespace
}  // namespace vantor
