// SLK grids, profile files, game strings and the map string table.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamedata/objdata/game_strings.h"
#include "gamedata/objdata/meta_table.h"
#include "gamedata/objdata/object_table.h"
#include "gamedata/objdata/slk.h"

namespace vantor {
namespace {

// Copies the characters one for one. A view made from a string literal stops at the first NUL,
// while one made from a std::string carries its length, so the NUL inside the map string table
// below reaches the parser.
std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(SlkGrid, RecordsCellsAndKeptPosition) {
  // The records lean on each other: a C record that leaves out Y or X keeps the last value given.
  // "C;X3;K135" therefore lands in row 2, which the "hfoo" record before it had set. Reordering
  // these lines moves cells to other rows.
  SlkGrid grid =
      SlkGrid::Parse(Bytes("ID;PWXL;N;E\r\n"
                           "P;PGeneral\r\n"
                           "B;Y4;X3;D0 0 3 2\r\n"
                           "C;Y1;X1;K\"unitID\"\r\n"
                           "C;X2;K\"Name\"\r\n"                      // stays in row 1
                           "C;X3;K\"cost;with;semicolons\"x;Q9\r\n"  // quoted value keeps its ';', the tail is dropped
                           "C;Y2;X1;K\"hfoo\"\r\n"
                           "C;X3;K135\r\n"
                           "  C;X2;K\"Footman\"  \r\n"  // lines are trimmed
                           "C;Y3;X1;K\"hkni\";E1\r\n"
                           "C;X9;K\"outside\"\r\n"   // beyond the width: ignored
                           "C;Y9;X1;K\"below\"\r\n"  // beyond the height: ignored
                           "C;Y2;X3;K140\r\n"        // a later value of the same cell wins
                           "F;P0;DG0G8;M270\r\n"
                           "E\r\n"));
  EXPECT_EQ(grid.width(), 3);
  EXPECT_EQ(grid.height(), 4);
  EXPECT_EQ(grid.cell(1, 1), "unitID");
  EXPECT_EQ(grid.cell(2, 1), "Name");
  EXPECT_EQ(grid.cell(3, 1), "cost;with;semicolons");
  EXPECT_EQ(grid.cell(2, 2), "Footman");
  EXPECT_EQ(grid.cell(3, 2), "140");
  EXPECT_EQ(grid.cell(1, 3), "hkni");
  EXPECT_EQ(grid.cell(2, 3), "");
  // Columns are found by the text in row 1 and count from 1, so -1 can't be confused with a real
  // column.
  EXPECT_EQ(grid.column("Name"), 2);
  EXPECT_EQ(grid.column("missing"), -1);
  // Counts the cells that were written, not width times height: three in row 1, three in row 2 and
  // one in row 3. The overwritten cell (3, 2) counts once, and the two records outside the grid
  // add nothing.
  EXPECT_EQ(grid.cells().size(), 7u);
}

TEST(SlkGrid, NoSizeRecordGivesEmptyGrid) {
  // In order: no B record at all, B without Y, B without X, both sizes zero, and empty input. Each
  // leaves the grid empty even where a cell record follows, and reading a cell of an empty grid
  // gives "".
  for (const char* text :
       {"ID;P\nC;X1;Y1;K\"a\"\n", "B;X3;D0\nC;X1;Y1;K\"a\"\n", "B;Y3\nC;X1;Y1;K1\n", "B;X0;Y0\nC;X1;Y1;K1\n", ""}) {
    SlkGrid grid = SlkGrid::Parse(Bytes(text));
    EXPECT_TRUE(grid.empty()) << text;
    EXPECT_EQ(grid.cell(1, 1), "") << text;
  }
}

TEST(ObjectTable, SlkRowsBecomeObjects) {
  ObjectTable table;
  table.loadSlk(
      SlkGrid::Parse(Bytes("B;X4;Y5\n"
                           "C;X1;Y1;K\"unitID\"\nC;X2;K\"goldcost\"\nC;X3;K\"abilList\"\nC;X4;K\"Name\"\n"
                           "C;X1;Y2;K\"hfoo\"\nC;X2;K135\nC;X3;K\"Adef,Aihn\"\n"
                           "C;X1;Y3;K\"hkni\"\nC;X2;K245\n"
                           "C;X2;Y4;K999\n"  // a row without an id names no object
                           "C;X1;Y5;K\"HFOO\"\nC;X2;K1\n")));
  // Three of the four data rows become objects: hfoo, hkni and HFOO. Row 4 holds a cost but no id.
  ASSERT_EQ(table.count(), 3);
  EXPECT_EQ(table.object(1)->idText(), "hfoo");
  EXPECT_EQ(table.object(1)->id(), MakeObjectId("hfoo"));
  EXPECT_EQ(table.find("hfoo")->intValue("goldcost"), 135);
  EXPECT_EQ(table.find("HFOO")->intValue("goldcost"), 1);  // ids are case-sensitive
  // The abilList field exists because the header names it, but row 3 has no such cell, so the
  // value reads as empty.
  EXPECT_EQ(table.find("hkni")->value("abilList"), "");
  // List elements count from 0, so element 1 of "Adef,Aihn" is the second one.
  EXPECT_EQ(table.find("hfoo")->element("abilList", 1), "Aihn");
  EXPECT_EQ(table.fieldCount(), 3);
  EXPECT_EQ(table.fieldIndex("unitID"), -1);  // column 1 is the id, not a field

  // A second file adds fields and overwrites values of the same objects.
  table.loadSlk(
      SlkGrid::Parse(Bytes("B;X2;Y3\nC;X1;Y1;K\"id\"\nC;X2;K\"goldcost\"\n"
                           "C;X1;Y2;K\"hkni\"\nC;X2;K250\nC;X1;Y3;K\"hmtm\"\nC;X2;K7\n")));
  // The second load merges by id: hkni is updated in place, going from 245 to 250, and only hmtm
  // is new.
  EXPECT_EQ(table.count(), 4);
  EXPECT_EQ(table.find("hkni")->intValue("goldcost"), 250);
  EXPECT_EQ(table.find("hmtm")->intValue("goldcost"), 7);
}

TEST(ObjectTable, ProfileSectionsAndLines) {
  ObjectTable table;
  // The SLK must come first, because a profile only fills objects that already exist. It defines
  // just the id column, so every field checked below was added by the profile.
  table.loadSlk(SlkGrid::Parse(Bytes("B;X1;Y3\nC;X1;Y1;K\"id\"\nC;X1;Y2;K\"Hpal\"\nC;X1;Y3;K\"hfoo\"\n")));
  std::string profile =
      "\xEF\xBB\xBF"
      "// a comment\r\n"
      "Name=before any section\r\n"
      "[Hpal]\r\n"
      "Name=Paladin\r\n"
      "Ubertip=\"Warrior Hero, exceptional at defense.\"\r\n"
      "no equals sign here\r\n"
      "/Name=commented out\r\n"
      "\r\n"
      "[Xnew]\r\n"  // no SLK defined Xnew: the whole section is skipped
      "Name=Unknown\r\n"
      "[Hpal] trailing words\r\n"  // still the section of Hpal
      "Propernames=Arthas,Uther\r\n"
      "[Misc]\r\n"  // a header that is no object id: its lines are skipped, reading goes on
      "Name=Misc\r\n"
      "[hfoo]\r\n"
      "name=Footman\r\n"  // the game reads field names without regard to case
      "Buttonpos=0,0\r\n"
      "ButtonPos=1,2\r\n";
  table.loadProfile(Bytes(profile));
  // Neither [Xnew] nor [Misc] created an object.
  ASSERT_EQ(table.count(), 2);
  const ObjectRecord* paladin = table.find("Hpal");
  EXPECT_EQ(paladin->value("Name"), "Paladin");
  // The stored value keeps its quotes; unquoted() and element() remove them on reading. The comma
  // inside the quotes doesn't split the list, so element 0 is the whole sentence.
  EXPECT_EQ(paladin->value("Ubertip"), "\"Warrior Hero, exceptional at defense.\"");
  EXPECT_EQ(paladin->unquoted("Ubertip"), "Warrior Hero, exceptional at defense.");
  EXPECT_EQ(paladin->element("Ubertip", 0), "Warrior Hero, exceptional at defense.");
  EXPECT_EQ(paladin->element("Propernames", 1), "Uther");
  EXPECT_EQ(paladin->element("Propernames", 2), "");
  EXPECT_EQ(table.find("Xnew"), nullptr);
  const ObjectRecord* footman = table.find("hfoo");
  EXPECT_EQ(footman->value("Name"), "Footman");
  EXPECT_EQ(footman->value("NAME"), "Footman");
  // Buttonpos and ButtonPos are one field, and the later line replaces "0,0". As a number, "1,2"
  // reads up to the comma and gives 1.
  EXPECT_EQ(footman->value("buttonpos"), "1,2");
  EXPECT_EQ(footman->intValue("Buttonpos"), 1);
  EXPECT_EQ(table.fieldName(table.fieldIndex("name")), "Name");  // first spelling kept
}

TEST(ObjectTable, ProfileSectionInAnotherCase) {
  // Map tools write "[H03G]" for the shop unit h03G. Where the case-folded id names two objects
  // (hpea and Hpea), the section belongs to neither.
  ObjectTable table;
  // h03G is the only object matching [H03G] once case is ignored, while [HPEA] matches two. hfoo
  // shows that an exact match still works after the ambiguous section.
  table.loadSlk(SlkGrid::Parse(
      Bytes("B;X1;Y5\nC;X1;Y1;K\"id\"\nC;X1;Y2;K\"h03G\"\nC;X1;Y3;K\"hpea\"\nC;X1;Y4;K\"Hpea\"\n"
            "C;X1;Y5;K\"hfoo\"\n")));
  table.loadProfile(Bytes("[H03G]\nName=Heart of Tarrasque\n[HPEA]\nName=Ambiguous\n[hfoo]\nName=Footman\n"));
  EXPECT_EQ(table.find("h03G")->value("Name"), "Heart of Tarrasque");
  EXPECT_EQ(table.find("hpea")->value("Name"), "");
  EXPECT_EQ(table.find("Hpea")->value("Name"), "");
  EXPECT_EQ(table.find("hfoo")->value("Name"), "Footman");
  EXPECT_EQ(table.find("H03G"), nullptr);  // lookups stay exact
}

TEST(CommaList, SplitStripAndReplace) {
  EXPECT_EQ(SplitCommaList("a,\"b,c\",d").size(), 3u);
  // An empty list still has one element, the empty one; this is why replacing element 0 of ""
  // below gives "X" without a comma.
  EXPECT_EQ(SplitCommaList("").size(), 1u);
  EXPECT_EQ(StripQuotes("\"x\""), "x");
  // A quote without its partner is part of the text and stays.
  EXPECT_EQ(StripQuotes("\"x"), "\"x");
  // k counts from 0. An index past the end pads the list with empty elements: "1,2" with k = 4
  // needs five elements, so two empty ones go in before X. A quoted element is replaced together
  // with its quotes.
  struct Case {
    const char* list;
    size_t k;
    const char* element;
    const char* result;
  } cases[] = {
      {"1,2,3", 1, "X", "1,X,3"},
      {"1,2,3", 0, "X", "X,2,3"},
      {"1,2,3", 2, "X", "1,2,X"},
      {"1,2", 4, "X", "1,2,,,X"},
      {"", 0, "X", "X"},
      {"", 2, "X", ",,X"},
      {"\"a,b\",c", 1, "X", "\"a,b\",X"},
      {"\"a,b\",c", 0, "X", "X,c"},
      {"a,,c", 1, "X", "a,X,c"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReplaceListElement(c.list, c.k, c.element), c.result) << c.list << " " << c.k;
}

TEST(ObjectRecord, IntegerValues) {
  ObjectTable table;
  ObjectRecord& r = table.findOrCreateRoot("hfoo");
  struct Case {
    // Reading stops at the first character that doesn't belong to the number, so "3.75" gives 3
    // and "abc" gives 0. A number too large for int is held at 2147483647 instead of wrapping
    // around.
    const char* text;
    int value;
  } cases[] = {{"135", 135}, {"-12", -12}, {"+7", 7}, {"3.75", 3}, {"abc", 0}, {"", 0}, {"99999999999", 2147483647}};
  int field = table.addField("v");
  for (const auto& c : cases) {
    r.setValue(field, c.text);
    EXPECT_EQ(r.intValue("v"), c.value) << c.text;
  }
  EXPECT_EQ(r.intValue("unknown field"), 0);
  EXPECT_EQ(r.value("unknown field"), "");
}

TEST(GameStrings, KeysIgnoreCaseAndReplaceWholeValues) {
  GameStrings strings;
  // The key ends at the first "=", so "a=b" survives as a value. The comment, the section header
  // and the line without "=" add no entry, which leaves two.
  strings.addFile(
      Bytes("\xEF\xBB\xBF// header\r\n[WorldEditStrings]\r\nWESTRING_DEST_TREE=Summer Tree Wall\r\n"
            "WESTRING_X=a=b\r\nno key line\r\n"));
  ASSERT_NE(strings.find("westring_dest_tree"), nullptr);
  EXPECT_EQ(*strings.find("WESTRING_DEST_TREE"), "Summer Tree Wall");
  EXPECT_EQ(*strings.find("WESTRING_X"), "a=b");
  EXPECT_EQ(strings.find("[WorldEditStrings]"), nullptr);
  EXPECT_EQ(strings.size(), 2u);

  ObjectTable table;
  auto shared = std::make_shared<GameStrings>(strings);
  table.setGameStrings(shared);
  table.loadSlk(
      SlkGrid::Parse(Bytes("B;X3;Y2\nC;X1;Y1;K\"id\"\nC;X2;K\"Name\"\nC;X3;K\"Tip\"\n"
                           "C;X1;Y2;K\"LTlt\"\nC;X2;K\"WESTRING_DEST_TREE\"\nC;X3;K\"WESTRING_DEST_TREE!\"\n")));
  EXPECT_EQ(table.find("LTlt")->value("Name"), "Summer Tree Wall");
  EXPECT_EQ(table.find("LTlt")->value("Tip"), "WESTRING_DEST_TREE!");  // only whole values
}

TEST(MapStrings, EntriesAndLineBreaks) {
  std::string wts =
      "\xEF\xBB\xBF"
      "STRING 12\r\n{\r\nBlade\r\n}\r\n\r\n"
      "STRING 3\r\n// a comment line before the brace\r\n{\r\nTwo\r\n\r\nlines\r\n}\r\n"
      "STRING 40\n{\nunix\nbreaks\n}\n"
      "STRING 41\r\n{\r\nclose } mid-line\r\n}\r\n"
      "STRING 50\r\n{\r\n\r\n}\r\n"
      "STRING 60\r\n{\r\nends at a NUL";
  // The NUL is appended separately because assigning a literal with a NUL inside would end the
  // string there and lose the rest of the input.
  wts.push_back('\0');
  wts += "garbage}\r\nSTRING 61\r\n{\r\nnever read\r\n}\r\n";
  MapStrings strings = MapStrings::Parse(Bytes(wts));
  ASSERT_NE(strings.find(12), nullptr);
  EXPECT_EQ(*strings.find(12), "Blade");
  EXPECT_EQ(*strings.find(3), "Two\r\rlines");  // CR LF kept as one CR
  EXPECT_EQ(*strings.find(40), "unix\nbreaks");
  // The first "}" closes the entry even in the middle of a line. The space before it is kept, and
  // the remainder is skipped until the next STRING.
  EXPECT_EQ(*strings.find(41), "close ");
  // The line break after "{" and the one before "}" aren't part of the text, so a single blank
  // line gives an entry that exists but is empty.
  EXPECT_EQ(*strings.find(50), "");
  EXPECT_EQ(*strings.find(60), "ends at a NUL");
  EXPECT_EQ(strings.find(61), nullptr);
  EXPECT_EQ(strings.find(4), nullptr);

  // Leading zeros don't matter: "012" is entry 12. A reference with an unknown number, no number,
  // no table or lower-case letters comes back unchanged.
  EXPECT_EQ(ResolveTrigStr("TRIGSTR_012", &strings), "Blade");
  EXPECT_EQ(ResolveTrigStr("TRIGSTR_13", &strings), "TRIGSTR_13");
  EXPECT_EQ(ResolveTrigStr("TRIGSTR_", &strings), "TRIGSTR_");
  EXPECT_EQ(ResolveTrigStr("TRIGSTR_12", nullptr), "TRIGSTR_12");
  EXPECT_EQ(ResolveTrigStr("trigstr_12", &strings), "trigstr_12");
}

TEST(MetaTable, LookupByMetaId) {
  std::string slk =
      "B;X4;Y4\n"
      "C;X1;Y1;K\"ID\"\nC;X2;K\"field\"\nC;X3;K\"index\"\nC;X4;K\"data\"\n"
      "C;X1;Y2;K\"ubpx\"\nC;X2;K\"Buttonpos\"\nC;X3;K0\n"
      "C;X1;Y3;K\"anam\"\nC;X2;K\"Name\"\nC;X3;K-1\n"
      "C;X1;Y4;K\"Hbz1\"\nC;X2;K\"Data\"\nC;X3;K-1\nC;X4;K1\n";
  MetaTable meta = MetaTable::Parse(Bytes(slk));
  EXPECT_EQ(meta.size(), 3u);
  // Column positions come from the header row and count from 1; a column the file lacks, here the
  // type, is -1.
  EXPECT_EQ(meta.colData, 4);
  EXPECT_EQ(meta.colType, -1);
  std::string field;
  // 99 is neither of the indexes expected below, so a lookup that forgot to write its result would
  // show.
  int index = 99;
  ASSERT_TRUE(meta.lookup(MakeObjectId("ubpx"), field, index));
  EXPECT_EQ(field, "Buttonpos");
  EXPECT_EQ(index, 0);
  ASSERT_TRUE(meta.lookup(MakeObjectId("anam"), field, index));
  EXPECT_EQ(index, -1);
  EXPECT_FALSE(meta.lookup(MakeObjectId("zzzz"), field, index));
  // Without the ID, field and index columns there is nothing to look up.
  EXPECT_TRUE(MetaTable::Parse(Bytes("B;X1;Y2\nC;X1;Y1;K\"ID\"\nC;X1;Y2;K\"ubpx\"\n")).empty());
}

}  // namespace
}  // namespace vantor
