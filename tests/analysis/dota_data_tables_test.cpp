// Reading data files into DotaData: fields, sections, the post-load step and the lookups.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "analysis/dota_data.h"
#include "core/object_id.h"
#include "core/version_number.h"
#include "gamedata/file_source.h"
#include "support/dota_fixtures.h"

namespace vantor {
namespace {

// Feeds fixture files and short made-up texts to DotaData::Parse and checks the tables, the links
// between them and the notes on bad input. Parsing splits lines into fields and fills the
// sections, then a post-load step turns skill ids into ability indices, finds owners and short
// names, and checks and sorts the recipes. Index 0 of the hero, item and ability tables is a
// placeholder, so the first entry of a file is at index 1 and counts are one higher than the lines
// kept. Bad input does not stop a test: it yields defaults and a text in loadNotes.
DotaData FixtureData(const char* version) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(ReadWholeFile(test::DotaFixtureResources() / "dota" / (std::string(version) + ".txt"), bytes));
  return DotaData::Parse(std::string(bytes.begin(), bytes.end()));
}

// Looks for a part of the reason text, so the tests depend on a few key words and not on the full
// wording of a note.
bool HasNoteContaining(const DotaData& data, const std::string& text) {
  for (const auto& note : data.loadNotes)
    if (note.reason.find(text) != std::string::npos) return true;
  return false;
}

TEST(DotaDataVersionText, ParseAndFormat) {
  // A version is major * 2600 + minor * 26 + letter, with no letter equal to 'a'. For 6.70c that
  // is 15600 + 1820 + 2 = 17422. This is why "6.70a" prints as "6.70". Text that does not parse
  // gives 0.
  struct Case {
    const char* text;
    VersionNumber value;
    const char* printed;  // nullptr: not printed back
  } cases[] = {
      {"6.70", 17420, "6.70"}, {"6.70a", 17420, "6.70"}, {"6.70c", 17422, "6.70c"}, {"6.70c*", 17422, "6.70c"},
      {"6.70c \r\n", 17422, "6.70c"}, {"1.14b", 2965, "1.14b"}, {"6.7", 0, nullptr},  {"6.70C", 0, nullptr},
      {"", 0, nullptr},          {"x.70", 0, nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseVersion(c.text), c.value) << c.text;
    if (c.printed) {
      EXPECT_EQ(FormatVersion(c.value), c.printed) << c.text;
    }
  }
  EXPECT_EQ(VersionDataFileName(17422), "dota\\6.70c.txt");
  // An id whose bytes are not printable characters is shown as a hexadecimal number, while "Hpal"
  // is four letters and shown as such.
  EXPECT_EQ(ObjectIdToText(0xD0003), "0x000D0003");
  EXPECT_EQ(ObjectIdToText(MakeObjectId("Hpal")), "Hpal");
}

TEST(DotaDataFields, QuotedAndPlainFields) {
  struct Case {
    const char* line;
    std::vector<std::string> fields;
  } cases[] = {
      {"\"a,b\",c", {"a,b", "c"}},
      {"\"a\"junk,c", {"a", "c"}},      // text between the closing quote and the comma is ignored
      {"a,,b,", {"a", "", "b", ""}},
      {"\"open", {"open"}},             // an unclosed quote runs to the end of the line
      {"", {""}},
      {" \"x\",1", {" \"x\"", "1"}},    // only a field that starts with a quote is quoted
  };
  for (const auto& c : cases) EXPECT_EQ(SplitDataFields(c.line), c.fields) << c.line;
  EXPECT_EQ(ParseDataInt(""), 0);
  // Reading stops at the first character that is no digit. Numbers too large for an int are held
  // at its limits instead of wrapping round.
  EXPECT_EQ(ParseDataInt("-12x"), -12);
  EXPECT_EQ(ParseDataInt("+7"), 7);
  EXPECT_EQ(ParseDataInt("99999999999999999999"), 2147483647);
  // The lowest int is written as a subtraction because 2147483648 alone does not fit an int.
  EXPECT_EQ(ParseDataInt("-99999999999999999999"), -2147483647 - 1);
}

TEST(DotaDataFields, LineEndsAndTrimming) {
  // All three line ends occur here. After "c" a lone \n ends the line, so the \r\n behind it makes
  // an empty line, which is kept. The last line needs no line end.
  DataFileLines lines("  a  \r\nb\rc\n\r\nd");
  std::vector<std::string> got;
  std::string_view line;
  while (lines.next(line)) got.emplace_back(line);
  EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "c", "", "d"}));
}

TEST(DotaDataFixture, TablesAndPostLoad) {
  DotaData data = FixtureData("6.84");
  // The message is evaluated just when the check fails. The list is then not empty, so front() is
  // valid.
  EXPECT_TRUE(data.loadNotes.empty()) << data.loadNotes.front().reason;
  ASSERT_EQ(data.HeroCount(), 7);
  ASSERT_EQ(data.ItemCount(), 13);
  ASSERT_EQ(data.AbilityCount(), 26);
  ASSERT_EQ(data.RecipeCount(), 3);

  // Placeholders.
  EXPECT_EQ(data.heroes[0].name, "No Hero");
  EXPECT_EQ(data.heroes[0].icon, "Empty");
  EXPECT_EQ(data.heroes[0].tavern, -1);
  EXPECT_EQ(data.items[0].name, "Empty slot");
  EXPECT_EQ(data.items[0].icon, "emptyslot");
  EXPECT_EQ(data.abilities[0].name, "None");

  // A hero can have several unit ids, and each of them leads to the same entry.
  const HeroInfo* storm = data.HeroByUnitId(MakeObjectId("HW0A"));  // alternate form
  ASSERT_NE(storm, nullptr);
  EXPECT_EQ(storm->index, 1);
  EXPECT_EQ(storm->properName, "Ka Dun");
  EXPECT_EQ(data.HeroByNumber(6)->name, "Grave Lord");
  // Number 0 stands for no hero number, so it finds nothing, not even the placeholder.
  EXPECT_EQ(data.HeroByNumber(0), nullptr);

  // Skills become ability indices; each hero owns its own four, the shared one has no owner.
  const AbilityInfo* bolt = data.HeroSkill(1, 0);
  ASSERT_NE(bolt, nullptr);
  EXPECT_EQ(bolt->name, "Static Bolt");
  EXPECT_EQ(bolt->owner, 1);
  const AbilityInfo* bonus = data.AbilityById(MakeObjectId("Aamk"));
  ASSERT_NE(bonus, nullptr);
  // Owner 0 is the placeholder's index and means that no single hero owns the ability.
  EXPECT_EQ(bonus->owner, 0);
  // Skill slots run from 0 to 4. The shared ability sits in the last one, and slot 5 below is out
  // of range.
  EXPECT_EQ(data.HeroSkill(2, 4), bonus);
  EXPECT_EQ(data.HeroSkillById(MakeObjectId("AG03"), 2)->name, "Rally");
  EXPECT_EQ(data.HeroSkillById(MakeObjectId("AW03"), 2), nullptr);  // another hero's skill
  EXPECT_EQ(data.HeroSkill(1, 5), nullptr);
  EXPECT_EQ(data.HeroSkill(99, 0), nullptr);

  // Recipes: most expensive result first; results are marked assembled.
  EXPECT_EQ(data.items[data.recipes[0].result].name, "Power Treads");
  EXPECT_EQ(data.items[data.recipes[1].result].name, "Guardian Crown");
  EXPECT_EQ(data.items[data.recipes[2].result].name, "Bracer");
  for (int r = 0; r < 3; ++r) {
    EXPECT_TRUE(data.recipes[r].usable);
    // Sorting moves the recipes, so an item's recipe index has to be the position after the sort.
    EXPECT_EQ(data.items[data.recipes[r].result].recipe, r);
    EXPECT_EQ(data.items[data.recipes[r].result].kind, ItemKind::Assembled);
  }
  const RecipeInfo& crown = data.recipes[1];
  ASSERT_EQ(crown.components.size(), 3u);
  EXPECT_EQ(data.items[crown.components[1].item].name, "Circlet of Nobility");
  // Two of the same component are one entry with a count, which is why three entries can stand for
  // four items.
  EXPECT_EQ(crown.components[1].count, 2);
  EXPECT_EQ(data.ItemById(MakeObjectId("I001"))->kind, ItemKind::Plain);
  // An item without a recipe has -1, because 0 is a valid recipe index.
  EXPECT_EQ(data.ItemById(MakeObjectId("I001"))->recipe, -1);

  // ObjectById tries hero, ability, item.
  struct Case {
    const char* id;
    ObjectKind kind;
    const char* name;
  } cases[] = {{"UL0B", ObjectKind::Hero, "Grave Lord"},
               {"AF04", ObjectKind::Ability, "Blizzard"},
               {"I0T2", ObjectKind::Item, "Tango"},
               {"zzzz", ObjectKind::None, ""}};
  for (const auto& c : cases) {
    ObjectRef ref = data.ObjectById(TextToObjectId(c.id));
    EXPECT_EQ(ref.kind, c.kind) << c.id;
    EXPECT_EQ(ref.name, c.name) << c.id;
  }

  // Icons: a scroll and anything out of range show the recipe scroll.
  EXPECT_EQ(data.ItemIconName(1), "BTNBranch");
  // ItemCount() is one past the last index. Icon lookups fall back to the scroll there, while
  // ItemByIndex returns null.
  EXPECT_EQ(data.ItemIconName(data.ItemCount()), kScrollIconName);
  EXPECT_EQ(data.ItemIconName(-1), kScrollIconName);
  EXPECT_EQ(data.ItemByIndex(data.ItemCount()), nullptr);
  EXPECT_EQ(data.RecipeByIndex(-1), nullptr);

  auto captions = IconCaptions(data);
  // The hero placeholder is left out, but those of abilities and items are included: 6 + 26 + 13 =
  // 45 captions. Index 6 is therefore the ability placeholder.
  ASSERT_EQ(captions.size(), 6u + 26u + 13u);
  EXPECT_EQ(captions[0], (std::pair<std::string, std::string>{"BTNStormWalker", "Storm Walker"}));
  EXPECT_EQ(captions[6], (std::pair<std::string, std::string>{"Empty", "None"}));
  EXPECT_EQ(captions.back(), (std::pair<std::string, std::string>{"BTNSnazzyScroll", "Guardian Crown Recipe"}));
}

TEST(DotaDataPostLoad, ShortNames) {
  struct Case {
    const char* name;
    const char* proper;
    const char* shortName;
  } cases[] = {
      {"Storm Walker", "Ka Dun", "Ka"},            // 5 > 2 + 1: the proper name's first word
      {"Iron Guard", "Borin Hammer", "Iron"},      // 4 is not > 5 + 1
      {"Moonblade", "Sira", "Moonblade"},          // no space in the name
      {"Storm Walker", "Kadun", "Kadun"},          // no space in the proper name: all of it
      {"  Grave Lord  ", " Mortis Vel ", "Grave"},  // names are trimmed first
      {"", "", ""},
  };
  for (const auto& c : cases) {
    std::string text = "[HERO]\r\n\"" + std::string(c.name) + "\",\"" + c.proper + "\",0,\"i\",0,1\r\n";
    DotaData data = DotaData::Parse(text);
    ASSERT_EQ(data.HeroCount(), 2) << c.name;
    EXPECT_EQ(data.heroes[1].shortName, c.shortName) << c.name;
  }
}

TEST(DotaDataPostLoad, AbilityOfTwoHeroesHasNoOwner) {
  DotaData data = DotaData::Parse(
      "[HERO]\r\n\"A\",\"a\",0,\"i\",0,1,S001,,,,,H001\r\n\"B\",\"b\",0,\"i\",1,2,S001,S002\r\n"
      "[ABILITY]\r\n\"Shared\",0,\"i\",S001\r\n\"Own\",1,\"i\",S002\r\n");
  // Both heroes list S001, so it ends up without an owner. S002 is listed by the second hero
  // alone, whose index is 2.
  EXPECT_EQ(data.abilities[1].owner, 0);
  EXPECT_EQ(data.abilities[2].owner, 2);
  // A skill naming no ability is an empty slot, but its id is kept for writing the file again.
  DotaData missing = DotaData::Parse("[HERO]\r\n\"A\",\"a\",0,\"i\",0,1,S009,,,,,H001\r\n");
  EXPECT_EQ(missing.heroes[1].skills[0], 0);
  EXPECT_EQ(missing.HeroSkill(1, 0), nullptr);
  EXPECT_EQ(missing.heroes[1].skillIds[0], MakeObjectId("S009"));
  // The line is written from skillIds and not from the resolved indices, otherwise S009 would be
  // lost when the file is saved.
  EXPECT_NE(FormatVersionData(missing, ReferenceData::Of(DotaData())).find(",0,1,S009,,,,,H001\r\n"), std::string::npos);
  // A hero line with only the leading fields: five empty skills, no unit ids.
  DotaData bare = DotaData::Parse("[HERO]\r\n\"C\",\"c\",1,\"i\",2,3\r\n");
  ASSERT_EQ(bare.HeroCount(), 2);
  EXPECT_EQ(bare.heroes[1].skills, (std::array<int, 5>{0, 0, 0, 0, 0}));
  EXPECT_TRUE(bare.heroes[1].unitIds.empty());
  EXPECT_EQ(bare.HeroSkill(1, 0), nullptr);
}

// Where an id or a number occurs twice, the later entry wins in all three tables.
TEST(DotaDataLookups, SearchesRunFromTheLastEntry) {
  DotaData data = DotaData::Parse(
      "[HERO]\r\n\"First\",\"f\",0,\"i\",0,7,,,,,,H001\r\n\"Second\",\"s\",0,\"i\",1,7,,,,,,H001\r\n"
      "[ITEM]\r\n\"Old\",1,\"i\",I001\r\n\"New\",2,\"i\",I001\r\n"
      "[ABILITY]\r\n\"Old\",0,\"i\",A001\r\n\"New\",0,\"i\",A001\r\n");
  EXPECT_EQ(data.HeroByUnitId(MakeObjectId("H001"))->name, "Second");
  EXPECT_EQ(data.HeroByNumber(7)->name, "Second");
  EXPECT_EQ(data.ItemById(MakeObjectId("I001"))->name, "New");
  EXPECT_EQ(data.AbilityById(MakeObjectId("A001"))->name, "New");
  // Id 0 means none, also where a line ends in an empty id field.
  EXPECT_EQ(data.ItemById(0), nullptr);
  EXPECT_EQ(data.ObjectById(0).kind, ObjectKind::None);
}

TEST(DotaDataBadInput, MalformedLinesAndSections) {
  DotaData data = DotaData::Parse(
      "stray line before any section\r\n"
      "[HERO]\r\n"
      "\r\n"                       // an empty line is an (empty) entry
      "\"Half\r\n"                 // unclosed quote, missing fields
      "[ITEM]\r\n"
      "\"Thing\",abc,\"icon\",,I001,\r\n"  // a bad number reads as 0; empty ids are skipped
      "[hero]\r\n"                 // headers are case-sensitive: unknown, reading stops
      "[ITEM]\r\n\"Never\",1,\"i\",I002\r\n");
  // The placeholder, the empty line and the half line make three heroes.
  ASSERT_EQ(data.HeroCount(), 3);
  EXPECT_EQ(data.heroes[1].name, "");
  EXPECT_EQ(data.heroes[2].name, "Half");
  // A missing number reads as 0, which differs from the placeholder's tavern of -1.
  EXPECT_EQ(data.heroes[2].tavern, 0);
  ASSERT_EQ(data.ItemCount(), 2);
  EXPECT_EQ(data.items[1].cost, 0);
  EXPECT_EQ(data.items[1].ids, std::vector<ObjectId>{MakeObjectId("I001")});
  // The second [ITEM] header is valid, but reading ended at the unknown section before it.
  EXPECT_EQ(data.ItemById(MakeObjectId("I002")), nullptr);
  EXPECT_TRUE(HasNoteContaining(data, "before the first section"));
  EXPECT_TRUE(HasNoteContaining(data, "unknown section [hero]"));
}

TEST(DotaDataBadInput, RangesAndCapacities) {
  std::string text = "[HERO]\r\n\"Big\",\"b\",0,\"i\",0,300,,,,,";
  // Twenty unit ids, HA00 to HT00, follow the five empty skill fields. P is the sixteenth letter,
  // so HP00 is the last id kept and HQ00 the first one dropped.
  for (int i = 0; i < 20; ++i) text += ",H" + std::string(1, static_cast<char>('A' + i)) + "00";
  text += "\r\n[ABILITY]\r\n\"Odd\",9,\"i\",A001\r\n";
  text += "[ITEM]\r\n";
  for (int i = 0; i < 600; ++i) text += "\"Item " + std::to_string(i) + "\",1,\"i\",X" + std::to_string(100 + i) + "\r\n";
  DotaData data = DotaData::Parse(text);
  ASSERT_EQ(data.HeroCount(), 2);
  EXPECT_EQ(data.heroes[1].heroNumber, 0);           // outside 0-255: none
  EXPECT_EQ(data.heroes[1].unitIds.size(), 16u);     // the first 16 kept
  EXPECT_EQ(data.HeroByUnitId(MakeObjectId("HP00")), data.HeroByIndex(1));
  EXPECT_EQ(data.HeroByUnitId(MakeObjectId("HQ00")), nullptr);
  // A slot of 9 is lowered to 4, the highest slot there is.
  EXPECT_EQ(data.abilities[1].slot, 4);
  EXPECT_EQ(data.ItemCount(), kMaxItems);
  // The placeholder takes one of the places, so 511 of the 600 items fit, and the last has the
  // number 510 because the names count from 0.
  EXPECT_EQ(data.items.back().name, "Item 510");
  EXPECT_TRUE(HasNoteContaining(data, "hero number 300"));
  EXPECT_TRUE(HasNoteContaining(data, "more than 16 ids"));
  EXPECT_TRUE(HasNoteContaining(data, "items; item dropped"));

  std::string longLine = "[ITEM]\r\n\"";
  longLine.append(400, 'n');
  longLine += "\",1,\"i\"\r\n";
  DotaData longName = DotaData::Parse(longLine);
  // A text that is too long is cut to the limit, and the item itself is kept.
  EXPECT_EQ(longName.items[1].name.size(), kDataTextMax);
}

// The ids a full parse gives heroes (unit ids), items and abilities, sorted and unique.
std::vector<ObjectId> IdsOfTables(const DotaData& data) {
  std::vector<ObjectId> ids;
  for (const HeroInfo& h : data.heroes) ids.insert(ids.end(), h.unitIds.begin(), h.unitIds.end());
  for (const ItemInfo& i : data.items) ids.insert(ids.end(), i.ids.begin(), i.ids.end());
  for (const AbilityInfo& a : data.abilities) ids.insert(ids.end(), a.ids.begin(), a.ids.end());
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

// The ids-only reading must keep every rule of the full one: capacities of tables and of
// entries, skipped empty ids, quoted ids, an unknown section ending the file, skill ids and
// recipes not counted; on edge texts and on every shipped data file.
TEST(DotaDataObjectIds, SameAsTheFullParse) {
  std::vector<std::string> texts = {
      "stray\r\n[HERO]\r\n\r\n\"Half\r\n[ITEM]\r\n\"Thing\",abc,\"icon\",,I001,\r\n[hero]\r\n[ITEM]\r\n\"N\",1,\"i\",I002\r\n",
      "[HERO]\r\n\"H\",\"h\",0,\"i\",0,1,A001,A002,,,S005,\"H001\",,H002\r\n[RECIPE]\r\nR001,I009,1\r\n",
      "[ABILITY]\n\"A\",1,\"i\",A001,A00\r[ITEM]\r\"I\",5,\"i\",I001",
  };
  // Distinct ids: a letter and three base-36 digits.
  auto id = [](char letter, int n) {
    const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    return std::string{',', letter, digits[n / 1296 % 36], digits[n / 36 % 36], digits[n % 36]};
  };
  std::string capacities = "[HERO]\r\n";
  for (int h = 0; h < 260; ++h) {
    capacities += "\"H\",\"h\",0,\"i\",0,1,,,,,";
    for (int i = 0; i < 20; ++i) capacities += id('U', h * 20 + i);
    capacities += "\r\n";
  }
  capacities += "[ABILITY]\r\n";
  for (int a = 0; a < 1030; ++a) {
    capacities += "\"A\",1,\"i\"";
    for (int i = 0; i < 18; ++i) capacities += id('A', a * 18 + i);
    capacities += "\r\n";
  }
  capacities += "[ITEM]\r\n";
  for (int i = 0; i < 600; ++i) capacities += "\"I\",1,\"i\"" + id('I', i) + "\r\n";
  texts.push_back(capacities);
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(VANTOR_SOURCE_DIR) / "resources" / "dota")) {
    if (!ParseVersion(entry.path().stem().string())) continue;  // common.txt
    std::ifstream in(entry.path(), std::ios::binary);
    texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_GE(texts.size(), 20u);
  for (const std::string& text : texts) {
    const std::vector<ObjectId> ids = DataFileObjectIds(text);
    EXPECT_EQ(ids, IdsOfTables(DotaData::Parse(text))) << text.substr(0, 80);
    EXPECT_FALSE(ids.empty()) << text.substr(0, 80);
  }
}

TEST(DotaDataBadInput, RecipesNamingNothingOrCyclingAreNotUsed) {
  DotaData data = DotaData::Parse(
      "[ITEM]\r\n\"A\",100,\"i\",I00A\r\n\"B\",200,\"i\",I00B\r\n\"C\",300,\"i\",I00C\r\n\"D\",50,\"i\",I00D\r\n"
      "\"E\",400,\"i\",I00E\r\n"
      "[RECIPE]\r\n"
      "I00A,I00B,1\r\n"      // A from B ...
      "I00B,I00A,1\r\n"      // ... and B from A: a cycle
      "I00C,I00C,1,I00D,1\r\n"  // made from itself
      "zzzz,I00D,1\r\n"      // result names no item
      "I00E,I00D,1,yyyy,1\r\n"  // component names no item
      "I00D,I00A\r\n"        // count missing
      "\r\n");               // empty entry
  // Unusable recipes stay in the table, the empty entry included, so the count equals the lines in
  // the section.
  ASSERT_EQ(data.RecipeCount(), 7);
  for (const auto& recipe : data.recipes) EXPECT_FALSE(recipe.usable) << ObjectIdToText(recipe.resultId);
  for (const auto& item : data.items) {
    // A rejected recipe leaves no trace on its items: they are neither linked to it nor marked as
    // assembled.
    EXPECT_EQ(item.recipe, -1) << item.name;
    EXPECT_EQ(item.kind, ItemKind::Plain) << item.name;
  }
  EXPECT_TRUE(HasNoteContaining(data, "cycle"));
  EXPECT_TRUE(HasNoteContaining(data, "names no item"));

  // A usable recipe is sorted before unusable ones, whatever its cost.
  DotaData mixed = DotaData::Parse(
      "[ITEM]\r\n\"Cheap\",10,\"i\",I001\r\n\"Dear\",999,\"i\",I002\r\n\"Part\",5,\"i\",I003\r\n"
      "[RECIPE]\r\nI002,nope,1\r\nI001,I003,2\r\n");
  // The 999 gold result comes first in the file and costs more, but its component "nope" names no
  // item. The recipe for the item costing 10 therefore moves to the front.
  EXPECT_TRUE(mixed.recipes[0].usable);
  EXPECT_EQ(mixed.recipes[0].result, 1);
  EXPECT_FALSE(mixed.recipes[1].usable);
  // The index is 0 although this recipe was second in the file, so links have to be set after
  // sorting.
  EXPECT_EQ(mixed.items[1].recipe, 0);
  EXPECT_EQ(mixed.items[2].recipe, -1);
}

TEST(DotaDataNames, NameMatch) {
  // Case, spaces and punctuation are ignored, so "" and "---" are equal because nothing is left of
  // either. Digits count, part of a name is not enough, and an accented letter is not treated as
  // its plain form.
  struct Case {
    const char* a;
    const char* b;
    bool match;
  } cases[] = {{"Power Treads", "power treads", true},  {"Power-Treads!", "PowerTreads", true},
               {"Treads", "Power Treads", false},       {"", "---", true},
               {"Item 1", "Item 2", false},             {"Mjollnir", "Mj\xc3\xb6llnir", false}};
  for (const auto& c : cases) EXPECT_EQ(NameMatch(c.a, c.b), c.match) << c.a << " / " << c.b;
}

}  // namespace
}  // namespace vantor
