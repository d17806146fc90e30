// Writing data files: the reference order, placeholder lines, ids as read, and reading back.

#include <gtest/gtest.h>

#include <string>

#include "analysis/dota_data.h"
#include "gamedata/resource_archive.h"
#include "gamedata/file_source.h"
#include "support/dota_fixtures.h"

namespace vantor {
namespace {

// Checks the writer of version data by a round trip: a DotaData is parsed or built by hand,
// written by FormatVersionData in the order of a ReferenceData, and parsed again. Entry 0 of the
// hero and item lists is a placeholder held in memory, and the writer also puts a placeholder line
// at the head of those sections. Parsing takes that line as an ordinary entry, so after one round
// trip the real entries start at index 2 instead of 1. The expected counts and indices in the
// tests follow from this shift.
std::string FixtureText(const char* version) {
  std::vector<uint8_t> bytes;
  // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in a
  // function that returns one.
  EXPECT_TRUE(ReadWholeFile(test::DotaFixtureResources() / "dota" / (std::string(version) + ".txt"), bytes));
  return std::string(bytes.begin(), bytes.end());
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find("\r\n", pos);
    EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
    // Needed to end the loop: npos + 2 wraps around to 1, and the search would start over near the
    // beginning of the text.
    if (end == std::string::npos) break;
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

// Everything a data file carries, for comparing two loads.
void ExpectSameEntries(const DotaData& a, int aFirst, const DotaData& b, int bFirst) {
  // aFirst and bFirst skip the placeholders, whose number differs between the two sides. A failed
  // ASSERT leaves only this helper; the calling test goes on.
  ASSERT_EQ(a.HeroCount() - aFirst, b.HeroCount() - bFirst);
  for (int i = 0; i < a.HeroCount() - aFirst; ++i) {
    const HeroInfo& x = a.heroes[aFirst + i];
    const HeroInfo& y = b.heroes[bFirst + i];
    EXPECT_EQ(x.name, y.name);
    EXPECT_EQ(x.properName, y.properName);
    EXPECT_EQ(x.tavern, y.tavern);
    EXPECT_EQ(x.icon, y.icon);
    EXPECT_EQ(x.tavernSlot, y.tavernSlot);
    EXPECT_EQ(x.heroNumber, y.heroNumber);
    EXPECT_EQ(x.skillIds, y.skillIds);
    EXPECT_EQ(x.unitIds, y.unitIds);
    EXPECT_EQ(x.shortName, y.shortName);
  }
}

TEST(DotaDataSave, RoundTripWithoutReference) {
  DotaData original = DotaData::Parse(FixtureText("6.84"));
  // An empty reference has no positions to keep, so the entries are written in their own order.
  std::string written = FormatVersionData(original, ReferenceData::Of(DotaData()));
  std::vector<std::string> lines = Lines(written);
  ASSERT_GT(lines.size(), 3u);
  EXPECT_EQ(lines[0], "[HERO]");
  // The placeholder hero leads the section, with five empty skill fields and no unit ids.
  EXPECT_EQ(lines[1], "\"No Hero\",\"\",-1,\"Empty\",0,0,,,,,");
  EXPECT_EQ(lines[2], "\"Storm Walker\",\"Ka Dun\",0,\"BTNStormWalker\",0,1,AW01,AW02,AW03,AW04,Aamk,HW01,HW0A");
  EXPECT_EQ(lines[8], "[ITEM]");
  EXPECT_EQ(lines[9], "\"Empty slot\",0,\"emptyslot\"");
  // A recipe line is the result id followed by pairs of component id and count.
  EXPECT_NE(written.find("\r\n[RECIPE]\r\nI009,I007,1,I008,1,I003,1\r\nI00C,I005,1,I004,2,I00D,1\r\n"), std::string::npos);

  DotaData back = DotaData::Parse(written);
  EXPECT_TRUE(back.loadNotes.empty());
  // Reading back gives the placeholder lines entries of their own.
  ASSERT_EQ(back.HeroCount(), original.HeroCount() + 1);
  EXPECT_EQ(back.heroes[1].name, "No Hero");
  EXPECT_EQ(back.heroes[1].tavern, -1);
  EXPECT_TRUE(back.heroes[1].unitIds.empty());
  EXPECT_EQ(back.items[1].name, "Empty slot");
  ExpectSameEntries(original, 1, back, 2);
  // Unlike heroes and items, the abilities gain no entry from the round trip, so both sides are
  // compared at the same index.
  ASSERT_EQ(back.AbilityCount(), original.AbilityCount());
  for (int i = 1; i < back.AbilityCount(); ++i) {
    EXPECT_EQ(back.abilities[i].name, original.abilities[i].name);
    EXPECT_EQ(back.abilities[i].ids, original.abilities[i].ids);
    // Owners are hero indices, which moved up by the placeholder line.
    EXPECT_EQ(back.abilities[i].owner, original.abilities[i].owner ? original.abilities[i].owner + 1 : 0);
  }
  ASSERT_EQ(back.RecipeCount(), original.RecipeCount());
  for (int r = 0; r < back.RecipeCount(); ++r) EXPECT_EQ(back.recipes[r].resultId, original.recipes[r].resultId);
}

TEST(DotaDataSave, ReferenceOrderKeepsPositions) {
  DotaData reference = DotaData::Parse(FixtureText("6.83"));  // Night Stalker, Storm Walker, Iron Guard, Frost Witch
  DotaData current = DotaData::Parse(FixtureText("6.84"));    // Storm Walker, Iron Guard, Moonblade, Night Stalker, ...
  DotaData back = DotaData::Parse(FormatVersionData(current, ReferenceData::Of(reference)));
  std::vector<std::string> names;
  for (const auto& hero : back.heroes) names.push_back(hero.name);
  // After the two placeholders come the four reference positions in the order of 6.83. Moonblade
  // and Grave Lord, which the reference lacks, follow behind them in their own order.
  EXPECT_EQ(names, (std::vector<std::string>{"No Hero", "No Hero", "Night Stalker", "Storm Walker", "Iron Guard",
                                             "Frost Witch", "Moonblade", "Grave Lord"}));
  // A reference position nobody takes is a placeholder line.
  DotaData fewer = DotaData::Parse("[HERO]\r\n\"Iron Guard\",\"b\",0,\"i\",0,2\r\n");
  DotaData holes = DotaData::Parse(FormatVersionData(fewer, ReferenceData::Of(reference)));
  // The two placeholders plus all four reference positions: the places of Night Stalker, Storm
  // Walker and Frost Witch are written although empty, even the last one, so Iron Guard stays at
  // index 4.
  ASSERT_EQ(holes.HeroCount(), 6);
  EXPECT_EQ(holes.heroes[3].name, "No Hero");
  EXPECT_EQ(holes.heroes[4].name, "Iron Guard");
  EXPECT_EQ(holes.heroes[5].name, "No Hero");
}

TEST(DotaDataSave, ItemsMatchOnlyTheSameKindGroup) {
  DotaData reference = DotaData::Parse("[ITEM]\r\n\"Bracer\",1,\"i\",I001\r\n\"Bracer\",2,\"i\",I002\r\n");
  // The item lines carry no kind, so it is set by hand. The reference has the scroll first and the
  // current data has it second; with equal names, only the kind can tell which item belongs at
  // which place.
  reference.items[1].kind = ItemKind::RecipeScroll;
  reference.items[2].kind = ItemKind::Assembled;
  DotaData current = DotaData::Parse("[ITEM]\r\n\"Bracer\",20,\"i\",I00B\r\n\"Bracer\",10,\"i\",I00A\r\n");
  current.items[1].kind = ItemKind::Assembled;
  current.items[2].kind = ItemKind::RecipeScroll;
  DotaData back = DotaData::Parse(FormatVersionData(current, ReferenceData::Of(reference)));
  ASSERT_EQ(back.ItemCount(), 4);
  EXPECT_EQ(back.items[2].cost, 10);  // the scroll at the scroll's place
  EXPECT_EQ(back.items[3].cost, 20);
}

TEST(DotaDataSave, TwoEntriesMatchingOneReferenceKeepBoth) {
  DotaData reference = DotaData::Parse("[HERO]\r\n\"Twin\",\"a\",0,\"i\",0,1\r\n");
  DotaData current = DotaData::Parse("[HERO]\r\n\"Twin\",\"a\",0,\"i\",0,1\r\n\"twin\",\"b\",0,\"i\",1,2\r\n");
  DotaData back = DotaData::Parse(FormatVersionData(current, ReferenceData::Of(reference)));
  // The first entry takes the reference position and the second, whose name differs only in case,
  // is appended instead of replacing it or being lost.
  ASSERT_EQ(back.HeroCount(), 4);
  EXPECT_EQ(back.heroes[2].properName, "a");
  EXPECT_EQ(back.heroes[3].properName, "b");
}

TEST(DotaDataSave, TextsStayOneField) {
  DotaData data;
  HeroInfo hero;
  hero.name = "Say \"hi\"";
  hero.properName = "Line\r\nbreak";
  hero.icon = "a,b";
  // The default DotaData already holds the placeholder at 0, so the hero pushed next gets index 1.
  hero.index = 1;
  data.heroes.push_back(hero);
  DotaData back = DotaData::Parse(FormatVersionData(data, ReferenceData::Of(DotaData())));
  ASSERT_EQ(back.HeroCount(), 3);
  // Double quotes become single ones, and CR and LF become one space each, hence two spaces in the
  // proper name. The comma needs no change inside a quoted field.
  EXPECT_EQ(back.heroes[2].name, "Say 'hi'");
  EXPECT_EQ(back.heroes[2].properName, "Line  break");
  EXPECT_EQ(back.heroes[2].icon, "a,b");

  // Ids read from quoted fields may hold characters that would split or end a line when
  // written bare; they are written quoted and read back the same.
  DotaData odd = DotaData::Parse("[ITEM]\r\n\"X\",1,\"i\",\"a,bc\"\r\n\"Y\",1,\"i\",\"[xyz\"\r\n"
                                 "[RECIPE]\r\n\"[xyz\",\"a,bc\",1\r\n");
  ASSERT_TRUE(odd.recipes[0].usable);
  // The recipe line starts with its result id, so a bare [xyz would stand where a section header
  // does, and a bare a,bc would count as two fields and shift the component count.
  DotaData oddBack = DotaData::Parse(FormatVersionData(odd, ReferenceData::Of(odd)));
  ASSERT_EQ(oddBack.RecipeCount(), 1);
  EXPECT_EQ(oddBack.recipes[0].resultId, TextToObjectId("[xyz"));
  EXPECT_EQ(oddBack.recipes[0].components[0].id, TextToObjectId("a,bc"));
  EXPECT_TRUE(oddBack.recipes[0].usable);
}

TEST(DotaDataSave, WritesIntoTheArchive) {
  MemoryResourceArchive archive;
  DotaData data = DotaData::Parse(FixtureText("6.84"));
  ASSERT_TRUE(SaveVersionData(data, ReferenceData::Of(data), archive, "dota\\6.85.txt"));
  std::vector<uint8_t> bytes;
  // Reading under an upper-case name also shows that the archive ignores case in file names.
  ASSERT_TRUE(archive.readFile("DOTA\\6.85.TXT", bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), FormatVersionData(data, ReferenceData::Of(data)));
}

}  // namespace
}  // namespace vantor
